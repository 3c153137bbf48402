// The id enumeration, the catalogue and the classes protoc generated must tell the same story:
// each id is the number the class name ends with, and each class sits in its schema's package.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include <google/protobuf/message_lite.h>

#include "Game.pb.h"
#include "Login.pb.h"
#include "ProtocolCatalog.h"
#include "ProtocolMessageId.h"
#include "Server.pb.h"

namespace {

// Returns the number after the last underscore, or 0 when there is none, which must match the id 0
// of catalogue entries without an id. So ProtocolUserLoginAck_1004 gives 1004 and
// ProtocolUnionDatInfo gives 0.
int suffixOf(const std::string& typeName)
{
    size_t underscore = typeName.rfind('_');
    if (underscore == std::string::npos) return 0;
    std::string digits = typeName.substr(underscore + 1);
    // Without this check stoi would throw on an empty or non-numeric suffix, and would accept one
    // that merely starts with digits.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

// The closing dot is part of each prefix, so a match ends exactly where the class name begins. A
// schema absent from this map makes at() throw, which fails the test that looks it up.
const std::map<std::string, std::string> kPackages = {
    {"Game", "com.Qandorix.protocol.game."},
    {"Login", "com.Qandorix.protocol.login."},
    {"Server", "com.Qandorix.protocol.server."},
};

} // namespace

TEST(ProtocolMessageId, EveryEnumeratorEqualsTheSuffixOfItsGeneratedClass)
{
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        // The type name comes from protoc's generated code, the id from the enumeration.
        const std::string generated = info->defaultInstance->GetTypeName();
        EXPECT_EQ(generated, info->typeName);
        EXPECT_EQ(suffixOf(generated), info->id) << generated;
        // New() hands ownership to the caller. The name check shows that the entry's default
        // instance creates objects of its own class, on which tests that create messages through
        // the catalogue depend.
        std::unique_ptr<google::protobuf::MessageLite> fresh(info->defaultInstance->New());
        EXPECT_EQ(fresh->GetTypeName(), generated);
    }
}

TEST(ProtocolMessageId, TypeNamesArePackageDotClassName)
{
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        const std::string& package = kPackages.at(info->schema);
        const std::string name = info->typeName;
        // This must be an ASSERT, because the next search starts at the end of the prefix and
        // means nothing if the prefix did not match.
        ASSERT_EQ(name.compare(0, package.size(), package), 0) << name;
        // A further dot would mean a type nested inside another message.
        EXPECT_EQ(name.find('.', package.size()), std::string::npos) << name;
    }
    EXPECT_EQ(com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100().GetTypeName(),
              "com.Qandorix.protocol.game.ProtocolPlayerHeartBeat_100");
    EXPECT_EQ(com::Qandorix::protocol::login::ProtocolServerPlayerLogin_50002().GetTypeName(),
              "com.Qandorix.protocol.login.ProtocolServerPlayerLogin_50002");
    EXPECT_EQ(com::Qandorix::protocol::server::ProtocolUnionDatInfo().GetTypeName(),
              "com.Qandorix.protocol.server.ProtocolUnionDatInfo");
}

TEST(ProtocolMessageId, NamedEnumeratorsHaveTheirWireValues)
{
    // These are literal numbers, so a change made to an enumerator and its class suffix together
    // still fails here.
    EXPECT_EQ(ID_ProtocolPlayerHeartBeat_100, 100);
    EXPECT_EQ(ID_ProtocolUserLoginAck_1004, 1004);
    EXPECT_EQ(ID_ProtocolServerPlayerLoginAck_50003, 50003);
    EXPECT_EQ(ID_ProtocolPlayerInvitationGameCodeAck_7006, 7006);
    EXPECT_EQ(ID_ProtocolServerGMCommandAck_20001, 20001);
    // A request and a different answer share these ids.
    EXPECT_EQ(ID_ProtocolSearchUnion_2008, ID_ProtocolSearchUnionAck_2008);
    EXPECT_EQ(ID_ProtocolPlayerGetOnlineList_2528, ID_ProtocolPlayerGetOnlineListAck_2528);
    EXPECT_EQ(ID_ProtocolPlayerChallengePacketReq_5013, ID_ProtocolPlayerAddFriendByNamePacketAck_5013);
}

TEST(ProtocolMessageId, SchemasHoldEveryClassAndOnlyThreeIdsRepeat)
{
    std::map<std::string, int> classes;
    // The schema is part of the key, so the same number used in two schemas does not count as a
    // repeat.
    std::map<std::pair<std::string, int>, int> idUses;
    std::set<std::string> names;
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        ++classes[info->schema];
        EXPECT_TRUE(names.insert(info->typeName).second) << info->typeName;
        // Entries without an id all carry 0 and would otherwise show up as one much repeated id.
        if (info->id) ++idUses[{info->schema, info->id}];
    }
    EXPECT_EQ(classes["Game"], 216);
    EXPECT_EQ(classes["Login"], 10);
    EXPECT_EQ(classes["Server"], 38);
    // count() is used here because operator[] would insert the missing key and so could not show
    // that it is absent.
    EXPECT_EQ(classes.count("Utility"), 0u);

    std::set<int> repeated;
    for (const auto& [key, uses] : idUses)
        if (uses > 1) repeated.insert(key.second);
    // Set equality works both ways: a new clash fails the test, and so does the loss of one of the
    // three known pairs.
    EXPECT_EQ(repeated, (std::set<int>{2008, 2528, 5013}));
}

TEST(ProtocolMessageId, LookupByTypeNameFindsTheCatalogueEntry)
{
    const ProtocolClassInfo* info = ProtocolCatalog::FindByTypeName("com.Qandorix.protocol.game.ProtocolUserLoginAck_1004");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->id, ID_ProtocolUserLoginAck_1004);
    EXPECT_STREQ(info->schema, "Game");
    EXPECT_EQ(ProtocolCatalog::FindByTypeName("com.Qandorix.protocol.game.NoSuchMessage"), nullptr);
    // The lookup needs the full name with its package; the bare class name finds nothing.
    EXPECT_EQ(ProtocolCatalog::FindByTypeName("ProtocolUserLoginAck_1004"), nullptr);
}
