// Start-up registration order and shutdown release. Each case runs in a child process so it
// starts from an unregistered runtime and may shut it down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolRegistration.h"

namespace {

using Order = std::vector<std::string>;

[[noreturn]] void exitWith(bool ok)
{
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(ProtocolRegistrationDeathTest, ServerSchemaRegistersTheGameSchemaFirst)
{
    EXPECT_EXIT(
        {
            ProtocolRegistration::RegisterServerSchema();
            exitWith(ProtocolRegistration::RegisteredSchemas() == Order{"Game", "Server"});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProtocolRegistrationDeathTest, StartUpOrderRegistersEachSchemaOnce)
{
    EXPECT_EXIT(
        {
            ProtocolRegistration::RegisterAll();
            ProtocolRegistration::RegisterAll();
            ProtocolRegistration::RegisterGameSchema();
            exitWith(ProtocolRegistration::RegisteredSchemas() == Order{"Game", "Server", "Utility", "Login"});
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProtocolRegistrationDeathTest, MessagesWorkBetweenRegistrationAndShutdown)
{
    EXPECT_EXIT(
        {
            ProtocolRegistration::RegisterAll();
            com::Qandorix::protocol::game::ProtocolCreateMapAck_1042 ack;
            ack.set_field1(3);
            std::string body;
            bool ok = ProtocolCodec::Serialize(ack, &body) && ProtocolCodec::Parse(body, &ack) && ack.field1() == 3;
            ProtocolRegistration::Shutdown();
            ProtocolRegistration::Shutdown(); // a second call does nothing
            ProtocolRegistration::RegisterLoginSchema(); // too late: nothing more registers
            ok = ok && ProtocolRegistration::RegisteredSchemas().size() == 4;
            exitWith(ok);
        },
        ::testing::ExitedWithCode(0), "");
}
