#include "RequestTable.h"

#include "AccountService.h"
#include "GameService.h"
#include "PlayServer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
template <class S>
S& serviceOf(PlayServer& server);
template <>
AccountService& serviceOf<AccountService>(PlayServer& server)
{
    return server.accounts();
}
template <>
GameService& serviceOf<GameService>(PlayServer& server)
{
    return server.game();
}

template <class S, class M, void (S::*Handler)(ServerConnection&, const M&)>
bool parsed(PlayServer& server, ServerConnection& connection, const std::string& body)
{
    M message;
    if (!ProtocolCodec::Parse(body, &message)) return false;
    (serviceOf<S>(server).*Handler)(connection, message);
    return true;
}

using A = AccountService;
using G = GameService;
constexpr ServiceKind kAccount = ServiceKind::Account;
constexpr ServiceKind kGame = ServiceKind::Game;

const RequestEntry kRequests[] = {
    {ID_ProtocolServerPlayerRegister_50000, kAccount, parsed<A, login::ProtocolServerPlayerRegister_50000, &A::onRegister>},
    {ID_ProtocolServerPlayerLogin_50002, kAccount, parsed<A, login::ProtocolServerPlayerLogin_50002, &A::onLogin>},
    {ID_ProtocolServerOneKeyRegister_50008, kAccount, parsed<A, login::ProtocolServerOneKeyRegister_50008, &A::onOneKeyRegister>},
    {ID_ProtocolPlayerHeartBeat_100, kGame, parsed<G, game::ProtocolPlayerHeartBeat_100, &G::onHeartBeat>},
    {ID_ProtocolUserRegister_1001, kGame, parsed<G, game::ProtocolUserRegister_1001, &G::onUserRegister>},
    {ID_ProtocolUserLogin_1003, kGame, parsed<G, game::ProtocolUserLogin_1003, &G::onUserLogin>},
    {ID_ProtocolUserCtrlEvent_1039, kGame, parsed<G, game::ProtocolUserCtrlEvent_1039, &G::onControlEvent>},
    {ID_ProtocolBattleReport_2524, kGame, parsed<G, game::ProtocolBattleReport_2524, &G::onBattleReport>},
};
} // namespace

const RequestEntry* RequestTable::find(ServiceKind service, int msgId)
{
    for (const RequestEntry& e : kRequests)
        if (e.msgId == msgId && e.service == service) return &e;
    return nullptr;
}
