#include "lib/Orvo_ini.h"

#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace tarvik {

void sm(const QString &s)
{
    dialogs().messageDlg(s, MsgDlgType::mtCustom, mbOK);
}

void ShellURL(const QString &URL)
{
    platform().shellExecute(0, QStringLiteral("OPEN"), URL, QString(), QString(), SW_SHOW);
}

} // namespace tarvik
