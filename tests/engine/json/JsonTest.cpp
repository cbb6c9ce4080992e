/*
 * Tests reading and writing JSON through records, the tables that tie member names to C++ members.
 * Sample has a member of nearly every supported kind and inherits from Base, so most tests write
 * it, read it or fill it and then look at a few members. Its defaults are chosen to show whether a
 * read filled, appended to or replaced what was there. The failure tests check that messages name
 * the path to the bad member and stay short however large the input is.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

namespace Json = Engine::Json;
using Engine::Decimal;

// The values leave a gap at 1 and 2, so that a number inside the range but without a member can be
// tested.
enum class Shade { Light = 0, Dark = 3, VeryDark = 4 };

}  // namespace

// The specialization has to stand outside the unnamed namespace, because it belongs to
// Engine::Json, and before the records that use the enum. Members serves reading by name, and the
// two functions below serve members marked AsStringId.
template <>
struct Engine::Json::EnumTraits<Shade> {
    static constexpr std::string_view FullName = "Test.Shade";
    static constexpr std::array<std::pair<std::string_view, Shade>, 3> Members{
        {{"Light", Shade::Light}, {"Dark", Shade::Dark}, {"VeryDark", Shade::VeryDark}}};
    // The ids are a second spelling beside the member names: VeryDark is "VeryDark" as a name and
    // "very_dark" as an id.
    static std::string ToStringId(Shade shade) {
        return shade == Shade::Light ? "light" : shade == Shade::Dark ? "dark" : "very_dark";
    }
    // Matches the exact spelling only and throws for everything else, so "Dark" is not an id even
    // though it is a member name.
    static Shade FromStringId(std::string_view id) {
        if (id == "light") return Shade::Light;
        if (id == "dark") return Shade::Dark;
        if (id == "very_dark") return Shade::VeryDark;
        throw Engine::Exception("bad shade id " + std::string(id));
    }
};

namespace {

struct Point {
    int X = 0;
    int Y = 0;
    // The record is built on the first call and shared from then on. The order of the Member calls
    // is the order in which members are written.
    static const Json::Record<Point>& JsonRecord() {
        static const auto record = Json::Record<Point>().Member("x", &Point::X).Member("y", &Point::Y);
        return record;
    }
};

struct Base {
    std::string Id = "default-id";
    static const Json::Record<Base>& JsonRecord() {
        static const auto record = Json::Record<Base>().Member("id", &Base::Id);
        return record;
    }
};

// The members are declared in an order the writer must keep; the base's come last.
struct Sample : Base {
    int Count = 0;
    float Speed = 5.0f;
    double Ratio = 0.5;
    Decimal Amount;
    Shade Tone = Shade::Light;
    Shade ToneById = Shade::Dark;
    bool Flag = false;
    std::optional<std::string> Note;
    std::optional<std::vector<Point>> Points;
    // Starts with one element, so that a read which appends can be told from one which replaces.
    std::vector<int> Numbers{1};
    // Both values differ from Point's own defaults of 0, which shows whether a partial read keeps
    // the member it does not mention.
    Point Origin{7, 8};
    std::optional<Point> Target;
    Engine::OrderedMap<std::string, Decimal> Money;
    Engine::OrderedMap<std::string, Point> Places;
    std::optional<Engine::OrderedMap<std::string, Json::Value>> Extra;
    // Marked Ignored in the record: left out of normal writing, and never filled by a read.
    std::string Secret = "hidden";

    // Has no member to store into, so it can only be written, and as an ignored entry only on
    // request.
    std::string Computed() const { return "n" + std::to_string(Count); }

    static const Json::Record<Sample>& JsonRecord() {
        // Inherits is called first, yet the base's members are written last; the position of that
        // call does not decide the order.
        static const auto record = Json::Record<Sample>()
                                       .Inherits(Base::JsonRecord())
                                       .Member("count", &Sample::Count)
                                       .Member("speed", &Sample::Speed)
                                       .Member("ratio", &Sample::Ratio)
                                       .Member("amount", &Sample::Amount)
                                       .Member("tone", &Sample::Tone)
                                       .Member("tone_id", &Sample::ToneById, Json::AsStringId)
                                       .Member("flag", &Sample::Flag)
                                       .Member("note", &Sample::Note)
                                       .Member("points", &Sample::Points)
                                       .Member("numbers", &Sample::Numbers)
                                       .Member("origin", &Sample::Origin)
                                       .Member("target", &Sample::Target)
                                       .Member("money", &Sample::Money)
                                       .Member("places", &Sample::Places)
                                       .Member("extra", &Sample::Extra)
                                       .Member("secret", &Sample::Secret, Json::Ignored)
                                       .Computed("Computed", &Sample::Computed, Json::Ignored);
        return record;
    }
};

TEST(Json, WritesOwnMembersFirstInDeclarationOrderCompactly) {
    Sample sample;
    sample.Money.Set("soft", Decimal(1));
    // A decimal keeps the digits it was given, so 0.50 is written with its zero, while the whole
    // number 1 gains a point and becomes 1.0.
    sample.Money.Set("hard", Decimal::Parse("0.50"));
    EXPECT_EQ(Json::Write(sample),
              R"({"count":0,"speed":5.0,"ratio":0.5,"amount":0.0,"tone":0,"tone_id":"dark","flag":false,)"
              R"("note":null,"points":null,"numbers":[1],"origin":{"x":7,"y":8},"target":null,)"
              R"("money":{"soft":1.0,"hard":0.50},"places":{},"extra":null,"id":"default-id"})");
}

TEST(Json, IncludeIgnoredWritesIgnoredAndComputedMembers) {
    Sample sample;
    sample.Count = 3;
    const std::string text = Json::Write(sample, {.IncludeIgnored = true});
    // Ignored and computed members appear at their declared place, after "extra" and still ahead
    // of the inherited "id".
    EXPECT_NE(text.find(R"("extra":null,"secret":"hidden","Computed":"n3","id":"default-id"})"), std::string::npos)
        << text;
}

TEST(Json, NumberForms) {
    // One literal is read into a decimal and a float. The decimal keeps each digit and never uses
    // an exponent, so 1e20 is written out in full. The float is written with at most seven
    // significant digits here, which turns 5.123456789 into 5.123457, and with an exponent for
    // 1e20 and 1.5e-7.
    struct Case {
        const char* literal;  // read into each kind of member
        const char* asDecimal;
        const char* asFloat;
    };
    const Case cases[] = {
        {"15", "15.0", "15.0"},
        {"15.0", "15.0", "15.0"},
        {"0", "0.0", "0.0"},
        {"5.50", "5.50", "5.5"},
        {"5.123456789", "5.123456789", "5.123457"},
        {"0.1", "0.1", "0.1"},
        {"-2.5", "-2.5", "-2.5"},
        {"1e20", "100000000000000000000.0", "1E+20"},
        {"1.5e-7", "0.00000015", "1.5E-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        const std::string text = std::string(R"({"amount":)") + c.literal + R"(,"speed":)" + c.literal + "}";
        const Sample sample = Json::Read<Sample>(text);
        const std::string written = Json::Write(sample);
        // The comma in the searched text marks the end of the number. Without it, an expected
        // "5.5" would also be found in "5.50".
        EXPECT_NE(written.find(std::string(R"("amount":)") + c.asDecimal + ","), std::string::npos) << written;
        EXPECT_NE(written.find(std::string(R"("speed":)") + c.asFloat + ","), std::string::npos) << written;
    }
    // Integers never gain a point.
    EXPECT_EQ(Json::Write(Point{-3, 2147483647}), R"({"x":-3,"y":2147483647})");
}

TEST(Json, ReadsIntoTheExistingObject) {
    Sample sample;
    // The unknown member is skipped together with everything nested in it. Numbers goes from 1 to
    // 1, 2, 3, and Origin from 7, 8 to 7, 9, since only "y" is given.
    Json::Populate(R"({"count":4,"unknown":{"deep":[1,2]},"numbers":[2,3],"origin":{"y":9},)"
                   R"("places":{"a":{"x":1}},"points":[{"x":1,"y":2}],"count":5})",
                   sample);
    EXPECT_EQ(sample.Count, 5);  // the last of repeated members wins
    EXPECT_EQ(sample.Numbers, (std::vector<int>{1, 2, 3}));  // appended to the list already made
    EXPECT_EQ(sample.Origin.X, 7);  // nested record filled, not replaced
    EXPECT_EQ(sample.Origin.Y, 9);
    ASSERT_TRUE(sample.Points.has_value());
    EXPECT_EQ(sample.Points->size(), 1u);
    EXPECT_EQ(sample.Speed, 5.0f);  // missing members keep their defaults
    EXPECT_EQ(sample.Id, "default-id");

    // Dictionary entries are set: existing keys replaced in place, new ones appended.
    Json::Populate(R"({"places":{"b":{"x":2},"a":{"y":5}},"target":{"x":4}})", sample);
    ASSERT_EQ(sample.Places.size(), 2u);
    EXPECT_EQ(sample.Places.begin()->first, "a");
    // The entry was x = 1 and is now made anew from {"y":5}, so X is back at its default of 0.
    // Dictionary entries are not merged the way the nested Origin is.
    EXPECT_EQ(sample.Places.At("a").X, 0);
    EXPECT_EQ(sample.Places.At("a").Y, 5);
    ASSERT_TRUE(sample.Target.has_value());
    EXPECT_EQ(sample.Target->X, 4);

    // Explicit null empties.
    Json::Populate(R"({"target":null,"points":null,"numbers":null,"note":null})", sample);
    EXPECT_FALSE(sample.Target.has_value());
    EXPECT_FALSE(sample.Points.has_value());
    // A list without an optional around it also takes null and becomes empty, unlike a plain
    // record, which refuses null.
    EXPECT_TRUE(sample.Numbers.empty());
}

TEST(Json, IgnoredMembersAreNotRead) {
    // Ignored names are passed over without an error, in any letter case, and so is the name of
    // the computed member.
    const Sample sample = Json::Read<Sample>(R"({"secret":"changed","SECRET":"changed","computed":"x"})");
    EXPECT_EQ(sample.Secret, "hidden");
}

TEST(Json, MemberNamesMatchExactlyFirstThenIgnoringCase) {
    // No member is spelled exactly like these, so the comparison without case finds "count" and
    // the inherited "id".
    const Sample sample = Json::Read<Sample>(R"({"COUNT":2,"Id":"x"})");
    EXPECT_EQ(sample.Count, 2);
    EXPECT_EQ(sample.Id, "x");
}

TEST(Json, EnumsByNumberOrName) {
    // A member can be given as its number, its name in any case, or its number inside a string.
    // The number must belong to a member, so 1 and 7 fail, and it must be an integer literal, so
    // 3.0 fails. "Very_Dark" is close to the id form, which a member without AsStringId does not
    // take.
    struct Case {
        const char* json;
        std::optional<Shade> expected;  // empty: the read fails
    };
    // clang-format off
    const Case cases[] = {
        {"3", Shade::Dark},          {R"("Dark")", Shade::Dark},     {R"("verydark")", Shade::VeryDark},
        {R"("VERYDARK")", Shade::VeryDark}, {R"("4")", Shade::VeryDark}, {"0", Shade::Light},
        {"1", std::nullopt},         {"7", std::nullopt},            {R"("Very_Dark")", std::nullopt},
        {R"("purple")", std::nullopt}, {"3.0", std::nullopt},        {"null", std::nullopt},
        {"true", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string text = std::string(R"({"tone":)") + c.json + "}";
        if (c.expected) {
            EXPECT_EQ(Json::Read<Sample>(text).Tone, *c.expected);
        } else {
            EXPECT_THROW((void)Json::Read<Sample>(text), Json::JsonException);
        }
    }
    EXPECT_EQ(Json::Read<Sample>(R"({"tone_id":"very_dark"})").ToneById, Shade::VeryDark);
    // "Dark" would do for "tone", but this member takes only ids, and the id is "dark".
    EXPECT_THROW((void)Json::Read<Sample>(R"({"tone_id":"Dark"})"), Engine::Exception);
}

TEST(Json, AnyValueIsKeptAsWritten) {
    // The number 2.50 shows that free-form values keep their literal text. Read as a
    // floating-point number it would lose its last zero.
    const std::string text = R"({"extra":{"a":[1,2.50,{"b":null}],"c":"d","e":true}})";
    const Sample sample = Json::Read<Sample>(text);
    const std::string written = Json::Write(sample);
    EXPECT_NE(written.find(R"("extra":{"a":[1,2.50,{"b":null}],"c":"d","e":true})"), std::string::npos) << written;
}

TEST(Json, StringsAreUtf8AndEscaped) {
    Base base;
    // A quote, a backslash, a line break and a two-byte character: the first three are escaped and
    // the last is written as its plain UTF-8 bytes.
    base.Id = "q\"\\\n\xC3\xA9";
    const std::string text = Json::Write(base);
    EXPECT_EQ(text, "{\"id\":\"q\\\"\\\\\\n\xC3\xA9\"}");
    EXPECT_EQ(Json::Read<Base>(text).Id, base.Id);
    EXPECT_EQ(Json::Read<Base>("\xEF\xBB\xBF{\"id\":\"bom\"}").Id, "bom");
    // The two escapes are the halves of one surrogate pair and must come out as a single four-byte
    // character.
    EXPECT_EQ(Json::Read<Base>(R"({"id":"\ud83d\ude00"})").Id, "\xF0\x9F\x98\x80");

    // Never written in a form no reader takes.
    base.Id = "\xED\xB0\x80";
    EXPECT_THROW((void)Json::Write(base), Json::JsonException);
}

TEST(Json, AClearedWriterWritesTheNextValueAsANewOneWould) {
    Json::Writer writer;
    Base base;
    // Much longer than the next value, so that text left in the buffer would show after the short
    // one.
    base.Id = std::string(100, 'x');
    Json::WriteValue(writer, base, {});
    writer.Clear();
    base.Id = "short";
    Json::WriteValue(writer, base, {});
    EXPECT_EQ(writer.View(), Json::Write(base));
    // Nor does a value left half written by a failure show in the next one.
    writer.Clear();
    base.Id = "\xED\xB0\x80";
    EXPECT_THROW(Json::WriteValue(writer, base, {}), Json::JsonException);
    // The failed write may have left the start of an object behind, so the writer has to be
    // cleared before it is used again.
    writer.Clear();
    base.Id = "after";
    Json::WriteValue(writer, base, {});
    EXPECT_EQ(writer.Text(), R"({"id":"after"})");
}

TEST(Json, FailuresNameThePathOfTheOffendingMember) {
    struct Case {
        const char* json;
        const char* message;  // part of the failure's text
    };
    // The path starts at $ and adds .name for members and dictionary keys and [index] for list
    // elements, counted from 0. The numbers sit just past their limits: 3000000000 is over the int
    // maximum of 2147483647, 1e-29 needs 29 digits after the point, 79228162514264337593543950336
    // is 2^96, and 1e39 is beyond the float range of about 3.4e38.
    const Case cases[] = {
        {R"({"count":"5"})", "at $.count: expected an integer, found a string (\"5\")"},
        {R"({"count":5.5})", "at $.count: expected an integer, found a number (5.5)"},
        {R"({"count":3000000000})", "at $.count: the integer 3000000000 is out of range"},
        {R"({"points":[{"x":1},{"x":[]}]})", "at $.points[1].x: expected an integer, found an array"},
        {R"({"points":[null]})", "at $.points[0]: expected an object, found null"},
        {R"({"places":{"k":{"y":true}}})", "at $.places.k.y: expected an integer, found a boolean"},
        {R"({"amount":"5"})", "at $.amount: expected a number, found a string"},
        {R"({"amount":1e-29})", "at $.amount: Can't read decimal '1e-29': more than 28 digits after the point"},
        {R"({"amount":79228162514264337593543950336})", "more than 96 bits"},
        {R"({"speed":1e39})", "at $.speed: the number 1e39 is out of range"},
        {R"({"origin":null})", "at $.origin: expected an object, found null"},
        {R"({"id":null})", "at $.id: expected a string, found null"},
        {R"([])", "at $: expected an object, found an array"},
        {R"({"count":1)", "Not valid JSON"},
        {R"({"count":NaN})", "Not valid JSON"},
        {R"({"count":1} x)", "Not valid JSON"},
        {"", "Not valid JSON"},
        {"{\"id\":\"\xFF\"}", "Not valid JSON"},
        // Decoded, a lone surrogate is not UTF-8: taken, it would be written back unreadable.
        {R"({"id":"\udc00"})", "Not valid JSON: a lone surrogate escape in a string."},
        {R"({"places":{"\udfff":{"y":1}}})", "Not valid JSON: a lone surrogate escape in a string."},
        {R"({"id":"\ud800"})", "Not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            (void)Json::Read<Sample>(c.json);
            // Only reached when the read did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "read succeeded";
        } catch (const Json::JsonException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// A value of any length may come from a file; the failure quotes an excerpt of it.
TEST(Json, FailuresQuoteOnlyAnExcerptOfAHugeValue) {
    const std::string letters(1024 * 1024, 'q');
    const std::string zeros(1024 * 1024, '0');
    // Longer, an integral literal is refused by the parser itself ("too big").
    const std::string digits(300, '7');
    // Builds the expected tail of a shortened text: an ellipsis and the full size in bytes of what
    // was cut.
    const auto cut = [](std::size_t size) { return "\xE2\x80\xA6 (" + std::to_string(size) + " bytes)"; };
    struct Case {
        std::string Json;
        std::string Message;  // part of the failure's text
    };
    // An excerpt is the first 200 bytes of the value. For the float that is "1." and 198 zeros,
    // out of a full length of 2 + zeros + 3 for "e39", hence the + 5. The decimal has "0." in
    // front and one digit at the end, hence the + 3. Dictionary keys inside the path are shortened
    // in the same way.
    const Case cases[] = {
        {R"({"count":")" + letters + R"("})",
         "found a string (\"" + letters.substr(0, 200) + cut(letters.size()) + "\")"},
        {R"({"count":)" + digits + "}", "the integer " + digits.substr(0, 200) + cut(300) + " is out of range"},
        {R"({"speed":1.)" + zeros + "e39}", "the number 1." + zeros.substr(0, 198) + cut(zeros.size() + 5) + " is out"},
        {R"({"amount":0.)" + zeros + "1}",
         "Can't read decimal '0." + zeros.substr(0, 198) + cut(zeros.size() + 3) + "'"},
        {R"({"tone":")" + letters + R"("})",
         "'" + letters.substr(0, 200) + cut(letters.size()) + "' is not a member of"},
        {R"({"places":{")" + letters + R"(":{"y":true}}})",
         "at $.places." + letters.substr(0, 200) + cut(letters.size()) + ".y:"},
    };
    for (const Case& c : cases) {
        // The trace is shortened as well, so that a failing case does not print a megabyte.
        SCOPED_TRACE(c.Message.substr(0, 40));
        try {
            (void)Json::Read<Sample>(c.Json);
            ADD_FAILURE() << "read succeeded";
        } catch (const Json::JsonException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.Message), std::string::npos) << message.substr(0, 600);
            // Bounds the whole message: one excerpt of 200 bytes and the fixed words around it fit
            // well within 600.
            EXPECT_LT(message.size(), 600u);
        }
    }
}

TEST(Json, RefusesDeepNestingWithoutCrashing) {
    // The brackets go into "extra" because it takes any value. In a typed member the first bracket
    // would already be refused for its kind, and the depth would never matter.
    const std::string deep = R"({"extra":{"a":)" + std::string(10000, '[') + std::string(10000, ']') + "}}";
    EXPECT_THROW((void)Json::Read<Sample>(deep), Json::JsonException);
}

TEST(Json, ListsOfRecordsAndTopLevelForms) {
    // Each element starts from Point's defaults, so the member it leaves out is 0 when the list is
    // written back.
    const auto points = Json::Read<std::vector<Point>>(R"([{"x":1},{"y":2}])");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].Y, 2);
    EXPECT_EQ(Json::Write(points), R"([{"x":1,"y":0},{"x":0,"y":2}])");
    // A value at the top level follows the rules of its type: null empties an optional, and an
    // object is refused where a list is expected.
    EXPECT_FALSE(Json::Read<std::optional<Point>>("null").has_value());
    EXPECT_THROW((void)Json::Read<std::vector<Point>>(R"({"x":1})"), Json::JsonException);
    // Infinity times zero is not a number, and JSON has no way to write that, so the writer must
    // refuse it.
    EXPECT_THROW((void)Json::Write(1.0f / 0.0f * 0.0f), Json::JsonException);
}

}  // namespace
