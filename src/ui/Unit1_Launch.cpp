// Launching the pointed entry or every checked one.
//
// One launch reads the entry's options from the commands file, resolves the
// command line, asks when confirmations are on, starts the target, and types
// the keystrokes or the password followed by Enter into the started program.
#include "ui/Unit1.h"

#include "lib/ArgDorvex.h"
#include "lib/Cryptage.h"
#include "lib/KeyTarget.h"
#include "lib/LaunchOptions.h"
#include "lib/Orvo_Dialogs.h"
#include "lib/Orvo_ini.h"
#include "lib/TypeIntoTarget.h"
#include "platform/IniFile.h"
#include "ui/LaunchWait.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>

#include <optional>

namespace tarvik {

namespace {

QString confirmationText(const QString &path, const QString &args, const QString &keysShown)
{
    const QString stars(70, u'*');
    return QStringList{QStringLiteral("Lancer le programme : "),
                       QString(),
                       stars,
                       upperAscii(ExtractFileName(path)),
                       stars,
                       QString(),
                       QStringLiteral("- Arguments : "),
                       QString(),
                       u'(' + args + u')',
                       QString(),
                       QStringLiteral("- Touches   : "),
                       QString(),
                       u'(' + keysShown + u')',
                       QString(),
                       QString(70, u'-'),
                       QStringLiteral("[IGNORER] = ne plus afficher ce message de confirmation")}
        .join(QStringLiteral("\r\n"));
}

QString startFailureReason(int code)
{
    switch (code) {
    case 0: return QStringLiteral("le système n'a pas pu démarrer le programme");
    case SE_ERR_FNF: return QStringLiteral("fichier introuvable");
    case SE_ERR_PNF: return QStringLiteral("chemin introuvable");
    case SE_ERR_ACCESSDENIED: return QStringLiteral("accès refusé, le fichier n'est pas exécutable");
    case SE_ERR_OOM: return QStringLiteral("mémoire insuffisante");
    case SE_ERR_BADFORMAT: return QStringLiteral("ce n'est pas un programme que ce système sait exécuter");
    case SE_ERR_NOASSOC: return QStringLiteral("aucune application associée à ce type de fichier");
    default: return QStringLiteral("cause inconnue");
    }
}

// Depth of the walks over the checked entries of one menu, for the close
// that a launch asks for while a walk runs.
class WalkScope {
public:
    WalkScope(int &depth, bool &closeDue) : m_depth(depth), m_closeDue(closeDue)
    {
        if (m_depth++ == 0)
            m_closeDue = false;
    }
    ~WalkScope()
    {
        if (--m_depth == 0)
            m_closeDue = false;
    }
    // True when this is the outermost walk and a launch asked for the close.
    bool closeDueAtEnd() const { return m_depth == 1 && m_closeDue; }

private:
    int &m_depth;
    bool &m_closeDue;
};

} // namespace

// A launch while another one waits for its program's window is refused:
// the user who launches again because the program is slow to show would
// otherwise start it twice, and one wait at a time keeps the keys of each
// launch for its own program.
bool TForm1::refuseLaunchDuringWait()
{
    if (!m_launchWait)
        return false;
    QApplication::beep();
    return true;
}

void TForm1::RunOneExecute()
{
    if (refuseLaunchDuringWait())
        return;
    const int row = pointedRow();
    if (row > ListBox1.Count())
        return;
    if (ListBox1.Count() == 0) {
        Dye(QStringLiteral("Rien à lancer !"), MsgDlgType::mtWarning);
        return;
    }
    if (row < 0 || row >= ListBox1.Count())
        return;
    const QString entry = ListBox1.Items[row];
    if (TesteSiFichierExiste(entry, row))
        Execute(entry);
}

void TForm1::RunAllExecute()
{
    if (refuseLaunchDuringWait())
        return;
    if (pointedRow() > ListBox1.Count())
        return;
    if (ListBox1.Count() == 0) {
        Dye(QStringLiteral("Rien à lancer !"), MsgDlgType::mtWarning);
        return;
    }
    const int N = CountJvChecked(*JvCheckListBox1);
    if (N == 0) {
        RunOneExecute();
        return;
    }
    if (N == 1 || Confirm(QStringLiteral("Vous êtes sur le point de lancer %1 programmes !").arg(N),
                          MsgDlgType::mtConfirmation))
        LanceProgramsChecked();
}

void TForm1::LanceProgramsChecked()
{
    if (m_walkDepth == 0)
        m_walkCancelled = false;
    WalkScope walk(m_walkDepth, m_closeDueAfterWalk);
    int count = JvCheckListBox1->Count();
    int i = 0;
    while (i < count) {
        // The lists may have shrunk under the walk (a removed entry, or a
        // command given between two launches).
        if (i >= JvCheckListBox1->Count())
            break;
        if (!JvCheckListBox1->Checked(i) || i >= ListBox1.Count()) {
            ++i;
            continue;
        }
        const QString entry = ListBox1.Items[i];
        const int linesBefore = JvCheckListBox1->Count();
        if (TesteSiFichierExiste(entry, i)) {
            Execute(entry);
            // The user cancelled a wait for a program's window: the walk
            // ends there, the entries after it are not launched.
            if (m_walkCancelled)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            ++i;
            continue;
        }
        // The missing entry was removed with its check line: the next entry
        // now stands at this index and must not be skipped.
        const int removed = linesBefore - JvCheckListBox1->Count();
        if (removed > 0)
            count -= removed;
        else
            ++i;
    }
    if (walk.closeDueAtEnd())
        close();
}

void TForm1::Execute(const QString &path)
{
    // One reading of the commands file for the four keys.
    const IniFile commands(Get_CommandsINI());
    if (commands.cutAtNul())
        announceKeptFile(commands.path());
    const QString keyb = commands.readString(path, kSendKeys, QString());
    QString pw;
    if (keyb.isEmpty())
        pw = AnsiCrypt(commands.readString(path, kPassword, QString()), _CLEF_CRYPTAGE);
    QString args = commands.readString(path, kArgDorvex, QString());
    if (!args.isEmpty())
        args = Convert_ARG_DORVEX(args, _ARG_DVX);
    else
        args = commands.readString(path, kArguments, QString());
    if (args == QLatin1String("%1"))
        args = _ARG_DVX;

    const QString keysToPlay = pw.isEmpty() ? keyb : pw;

    if (chk_AffCONF->isChecked()) {
        const QString keysShown = pw.isEmpty() ? keyb : QStringLiteral("######");
        const int answer = dialogs().messageDlg(confirmationText(path, args, keysShown), MsgDlgType::mtConfirmation,
                                                mbOK | mbCancel | mbIgnore);
        if (answer == mrIgnore) {
            chk_AffCONF->setChecked(false);
            dialogs().messageBox(applicationTitle(),
                                 QStringLiteral("Confirmations annulées\r\n\r\n"
                                                "Pour les réactiver : cocher la case \"confirmation\" dans le menu"),
                                 MB_OK);
        } else if (answer != mrOk) {
            return;
        }
    }

    // A failed start is told, and nothing is typed: the keys, and above
    // all a password, would go to whatever window has the focus. What the
    // desktop shows before the start tells the started program's windows
    // from the others.
    std::optional<KeyTargetWatch> watch;
    if (!keysToPlay.isEmpty())
        watch.emplace();
    // The default verb: a program that needs administrator rights asks for
    // them itself, and one started elevated would refuse our keys.
    const int result = platform().shellExecute(ownHandle(), QStringLiteral("OPEN"), quoteParameter(path), args,
                                               QString(), SW_SHOWNORMAL);
    if (result <= 32) {
        Dye(QStringLiteral("Impossible de lancer « %1 »\r\n\r\n(erreur %2 : %3)")
                .arg(path)
                .arg(result)
                .arg(startFailureReason(result)),
            MsgDlgType::mtError);
        return;
    }

    if (watch) {
        const QString program = ExtractFileName(path);
        const TypingResult typed = [&] {
            LaunchWait wait(*this, *StatusBar1, *chk_AffStatus);
            m_launchWait = &wait;
            const auto waitOver = qScopeGuard([this] { m_launchWait = nullptr; });
            return TypeIntoTarget(*watch, program, keysToPlay, wait);
        }();
        if (typed.reason == TypingResult::Reason::Cancelled) {
            // Cancelled by the user: the launch ends here, and so does a walk.
            m_walkCancelled = true;
            if (m_closeAfterWait) {
                m_closeAfterWait = false;
                if (m_walkDepth > 0)
                    m_closeDueAfterWalk = true;
                else
                    close();
            }
            return;
        }
        const QString told = typed.message(program);
        if (!told.isEmpty())
            Dye(told, MsgDlgType::mtWarning);
    }

    if (chk_MINIMIZE->isChecked()) {
        showMinimized();
    } else if (chk_RunAndClose->isChecked()) {
        if (m_walkDepth > 0)
            m_closeDueAfterWalk = true;
        else
            close();
    }
}

} // namespace tarvik
