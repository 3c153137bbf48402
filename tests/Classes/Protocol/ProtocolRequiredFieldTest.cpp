// A body that lacks one required field, of the message or of one of its sub-message elements,
// never parses, and the failed parse leaves nothing behind in the target.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <google/protobuf/message_lite.h>

#include "Game.pb.h"
#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"
#include "TestBodyEncoder.h"

namespace {

// Pairs the catalogue entry, which can create the message, with the layout from which its test
// bodies are encoded.
struct ClassUnderTest {
    const ProtocolClassInfo* info;
    const ProtocolMessageSpec* spec;
};

// Layouts are looked up by the bare class name, the part after the last dot. A class without a
// layout ends the walk at the ASSERT, which returns from this function only, so the calling test
// still runs its remaining lines.
template <class Visit>
void forEachClass(Visit visit)
{
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        std::string name = info->typeName;
        const ProtocolMessageSpec* spec = TestBodyEncoder::FindSpec(name.substr(name.rfind('.') + 1));
        ASSERT_NE(spec, nullptr) << name;
        visit(ClassUnderTest{info, spec});
    }
}

// Parses into a target that already holds a complete message, so a failure must also clear it.
void expectRefusedAndCleared(const ClassUnderTest& c, const std::string& body, const std::string& what)
{
    std::unique_ptr<google::protobuf::MessageLite> target(c.info->defaultInstance->New());
    ASSERT_TRUE(ProtocolCodec::Parse(TestBodyEncoder::EveryField(*c.spec), target.get()));
    EXPECT_FALSE(ProtocolCodec::Parse(body, target.get())) << c.info->typeName << " " << what;
    // The partial form is needed because a cleared target lacks its required fields, and a checked
    // serialise would fail for that reason and prove nothing about leftovers.
    EXPECT_EQ(target->SerializePartialAsString(), "") << c.info->typeName << " " << what;
}

} // namespace

TEST(ProtocolRequiredFields, MissingRequiredFieldOfTheMessageFailsTheParse)
{
    // Guards against a pass without any work, for instance if no layout carried the label 'r'.
    int refused = 0;
    forEachClass([&](const ClassUnderTest& c) {
        for (size_t f = 0; f < c.spec->fieldCount; ++f) {
            const ProtocolFieldSpec& field = c.spec->fields[f];
            if (field.label != 'r') continue;
            // The skip callback is asked about nested fields too. Without the depth test, a field
            // of the same number inside an element would vanish as well, and the failure could
            // come from there.
            std::string body = TestBodyEncoder::EveryField(
                *c.spec, [&](int depth, int number) { return depth == 0 && number == field.number; });
            expectRefusedAndCleared(c, body, "without field " + std::to_string(field.number));
            ++refused;
        }
    });
    EXPECT_GT(refused, 0);
}

TEST(ProtocolRequiredFields, MissingRequiredFieldOfASubMessageElementFailsTheParse)
{
    int refused = 0;
    forEachClass([&](const ClassUnderTest& c) {
        for (size_t f = 0; f < c.spec->fieldCount; ++f) {
            // Scalar types such as int32 have no layout, so a null result means that the field is
            // not a sub-message.
            const ProtocolMessageSpec* sub = TestBodyEncoder::FindSpec(c.spec->fields[f].type);
            if (!sub) continue;
            for (size_t s = 0; s < sub->fieldCount; ++s) {
                if (sub->fields[s].label != 'r') continue;
                const int missing = sub->fields[s].number;
                // The callback sees only depth and number, not the parent field. The number is
                // therefore dropped from every first-level element, including those of other
                // sub-message fields; the body still lacks the field under test and must be
                // refused.
                std::string body = TestBodyEncoder::EveryField(
                    *c.spec, [&](int depth, int number) { return depth == 1 && number == missing; });
                expectRefusedAndCleared(c, body, std::string("element of ") + sub->name + " without field " +
                                                     std::to_string(missing));
                ++refused;
            }
        }
    });
    EXPECT_GT(refused, 0);
}

TEST(ProtocolRequiredFields, EmptyBodyParsesOnlyIntoClassesWithoutRequiredFields)
{
    forEachClass([&](const ClassUnderTest& c) {
        bool hasRequired = false;
        for (size_t f = 0; f < c.spec->fieldCount; ++f) hasRequired |= c.spec->fields[f].label == 'r';
        std::unique_ptr<google::protobuf::MessageLite> target(c.info->defaultInstance->New());
        // Both directions are checked: one required field makes the empty body fail, and with none
        // it must parse.
        EXPECT_EQ(ProtocolCodec::Parse(std::string(), target.get()), !hasRequired) << c.info->typeName;
    });
    // The classes that hold only repeated fields.
    com::Qandorix::protocol::game::ProtocolUserStatusPacket_1019 statusPacket;
    EXPECT_TRUE(ProtocolCodec::Parse(std::string(), &statusPacket));
    com::Qandorix::protocol::game::ProtocolPlayerDataStepSyncPacket_1052 stepSync;
    EXPECT_TRUE(ProtocolCodec::Parse(std::string(), &stepSync));
}

TEST(ProtocolRequiredFields, OptionalFieldsMayBeLeftOut)
{
    forEachClass([&](const ClassUnderTest& c) {
        // Returning true leaves a field out. At the top level that drops everything not labelled
        // 'r', repeated fields included, while elements stay whole because their own required
        // fields must still be there.
        std::string body = TestBodyEncoder::EveryField(*c.spec, [&](int depth, int number) {
            if (depth > 0) return false;
            for (size_t f = 0; f < c.spec->fieldCount; ++f)
                if (c.spec->fields[f].number == number) return c.spec->fields[f].label != 'r';
            return false;
        });
        std::unique_ptr<google::protobuf::MessageLite> target(c.info->defaultInstance->New());
        EXPECT_TRUE(ProtocolCodec::Parse(body, target.get())) << c.info->typeName;
    });
}
