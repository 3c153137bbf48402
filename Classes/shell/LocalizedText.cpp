/*
 * Passes the key unchanged to the table manager and returns its text.
 */
#include "shell/LocalizedText.h"

#include "tables/TablesManager.h"

std::string getLocalizedText(const std::string& key)
{
    return TablesManager::getInstance()->GetLanguageText(key);
}
