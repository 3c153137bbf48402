#include "account/UpdateServerChoice.h"

#include "net/NetGlobals.h"
#include "tables/TablesManager.h"

std::string useChosenUpdateServer()
{
    TablesManager* tables = TablesManager::getInstance();
    const _Server_Data_Info* row = tables->GetChosenUpdateServer();
    if (!row) return std::string();
    // Rows were checked on load, so the host fits its buffer whole.
    setNetHostText(accountServerHost, row->loginHost.c_str());
    accountServerPort = row->loginPort;
    return tables->GetUpdateUrl();
}
