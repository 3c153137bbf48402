// Where to connect (download.csv, server.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

struct _Server_Data_Info {
    int id = 0;                // the server-selection list's tag
    int number = 0;            // shown beside the name
    std::string loginHost;     // account-server host name or dotted address
    int loginPort = 0;         // account-server TCP port
    std::string serverName;
    std::string updateUrl;     // seven-character scheme prefix, host, path of the update files

    template <class V> void columns(V& v)
    {
        v(1, number); v(2, loginHost); v(3, loginPort); v(4, serverName); v(5, updateUrl);
    }
};

struct _serverInfo {
    int id = 0;                // zone number; saved as "ServerID"
    int serverNumber = 0;      // sent in the game-server login
    std::string name;          // saved as "ServerName"
    std::string host;          // game-server host; also where battle datagrams go
    int port = 0;              // game-server TCP port; saved as "ServerPort"
    std::string extraText;
    int extraValue = 0;

    template <class V> void columns(V& v)
    {
        v(1, serverNumber); v(2, name); v(3, host); v(4, port); v(5, extraText); v(6, extraValue);
    }
};
