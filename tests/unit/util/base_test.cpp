// The "wlan_base" helpers: passwords and their shuffle (the random source
// scripted), the keyed scrambler and character sets; local MACs, channel
// sorting, the shell-shown file, white space, printable checks and JSON
// members; URL parts, whose failures are traced once and which are refused
// whole when they do not fit.
#include <cstddef>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "qz_sim_util.h"
#include "util/wlan_base_internal.h"
#include "util_test.h"

namespace {

using qztest::Guarded;

class BaseTest : public qztest::PlatformTest {
  protected:
    bool Exists(const std::string &path) { return std::filesystem::exists(Under(path)); }
    std::string ShellLog() { return qztest::ReadFile(Under("/var/log/qzsim/shell.log")); }
};

// OS_GetRandomEx answers these words in turn, then 0 (or this word forever).
void Script(std::deque<uint32_t> words, bool repeat = false)
{
    qzsim::SetRandomSource([words, repeat](uint8_t *buf, size_t) mutable {
        uint32_t w = words.empty() ? 0 : words.front();
        if (!words.empty() && !repeat) words.pop_front();
        memcpy(buf, &w, sizeof(w));
    });
}

TEST_F(BaseTest, PasswordsScramblerAndCharacterSets)
{
    // Length, size, no destination.
    const std::tuple<uint32_t, uint32_t, bool> refused[] = {
        {8, 8, false}, {8, 9, true}, {8, 0, false}, {0xFFFFFFFFu, 100, false}};
    for (const auto &[len, size, nullDest] : refused) {
        Guarded dst(20);
        qzsim::ClearRecords();
        EXPECT_EQ(WLAN_GenerateRandPwd(len, nullDest ? nullptr : dst.dest(), size), 1u) << len;
        EXPECT_TRUE(dst.Untouched());
        auto lw = utiltest::LastFailure();
        EXPECT_EQ(std::vector<uint32_t>({lw.code, lw.value1, lw.value2}), std::vector<uint32_t>({1, len, size}));
    }

    // Every draw 13: digit 3, letter 13 (N), symbol 3 (#) in turn; 13 mod 9
    // swaps position 4 with itself. Nothing is written behind the NUL.
    Script({13}, true);
    Guarded dst(11);
    ASSERT_EQ(WLAN_GenerateRandPwd(9, dst.dest(), dst.size()), 0u);
    EXPECT_EQ(dst.bytes(), std::string("3N#3N#3N#\0\x5A", 11));
    // The shuffle draws two positions per round: (5,6) mod 4 = (1,2): acbd;
    // (3,0): dcba; (2,2): dcba; (9,4) mod 4 = (1,0): cdba.
    Script({5, 6, 3, 0, 2, 2, 9, 4});
    char buf[] = "abcd";
    WLAN_ShuffleChars(buf, 4);
    WLAN_ShuffleChars(buf, 0);  // no round, so no position taken modulo 0
    EXPECT_STREQ(buf, "cdba");

    qzsim::SetRandomSource(nullptr);
    qzsim::Reset();
    uint8_t data[6] = {0, 0, 0, 0, 0, 0x5A};
    WLAN_DisturbData(0x11223344u, data, 5);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x44, 0x5A}));
    WLAN_DisturbData(0x11223344u, data, 5);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0x5A}));
    EXPECT_TRUE(qzsim::LastWords().empty());

    WLAN_DisturbData(0, data, 3);
    WLAN_DisturbData(7, nullptr, 3);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 0xFE600001u), 2u);

    qzsim::ClearRecords();
    // Sets of the even bytes 2 to 2n, in unsigned order, for every n and byte:
    // found exactly when the byte is one of them (0 and 1 lie below the set).
    std::string evens;
    for (int b = 2; b < 256; b += 2) evens.push_back(static_cast<char>(b));
    for (uint32_t n = 1; n <= evens.size(); n++) {
        for (uint32_t b = 0; b < 256; b++) {
            uint32_t want = b % 2 == 0 && b >= 2 && b <= 2 * n ? 1u : 0u;
            ASSERT_EQ(WLAN_BinarySearchChar(static_cast<uint8_t>(b), evens.data(), n), want) << n << "/" << b;
        }
    }
    EXPECT_TRUE(qzsim::LastWords().empty());
    EXPECT_EQ(WLAN_BinarySearchChar('a', nullptr, 3), 0u);
    EXPECT_EQ(WLAN_BinarySearchChar('a', "abc", 0), 0u);
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 1), 2u);

    // Source, filter, count, result.
    const std::tuple<std::string, std::string, uint32_t, std::string> cases[] = {
        {"abcab", "bxxxx", 5, "aca"},
        {std::string("a\0b", 3), std::string(3, '\0'), 3, "ab"},  // zero bytes skipped, zero filter bytes ignored
        {"abc", "xxxxxc", 3, "abc"},                              // the filter is read over the same count
    };
    for (const auto &[src, filter, count, out] : cases) {
        Guarded dst(count + 1, '\0');
        WLAN_FilterList(src.data(), filter.data(), dst.dest(), count);
        EXPECT_EQ(dst.str(), out) << src;
    }
}

TEST_F(BaseTest, LocalMacChannelSortStripAndPrintable)
{
    // Base, offset, size, the MAC (null: nothing written).
    const std::tuple<const char *, uint32_t, uint32_t, const char *> cases[] = {
        {"00:11:22:33:44:55", 0, 18, "02:11:22:33:44:55"},  // locally administered
        {"00:11:22:33:FF:FF", 1, 18, "00:11:22:34:00:00"},
        {"00:11:22:FF:FF:FF", 1, 18, "00:11:22:00:00:00"},      // no carry into the third byte
        {"00:11:22:33:44:10", 0x100, 18, "00:11:22:33:45:10"},  // one carry whatever the offset
        {"00:11:22:33:44:10", 0x20000, 18, "00:11:22:33:44:10"},
        {"00:11:22:33:44:55", 0, 17, nullptr},
        {"00-11-22", 0, 18, nullptr},  // the converter refuses
    };
    for (const auto &[base, offset, size, mac] : cases) {
        Guarded dst(18);
        qzsim::ClearRecords();
        WLAN_GenerateLocalMac(base, dst.dest(), size, offset);
        EXPECT_EQ(dst.bytes(), mac ? std::string(mac) + '\0' : std::string(18, '\x5A')) << base << offset;
        EXPECT_EQ(qzsim::LastWords().size(), mac ? 0u : 1u);
    }

    std::vector<uint8_t> ch = {149, 36, 6, 1, 36, 255, 0xAB};  // the last byte is outside the count
    QZ_WLAN_SortChannels(ch.data(), 6);
    EXPECT_EQ(ch, (std::vector<uint8_t>{1, 6, 36, 36, 149, 255, 0xAB}));
}

TEST_F(BaseTest, CatFileShowsTheTextAndRemovesTheFile)
{
    // Only paths that cannot form shell syntax are taken.
    for (const char *path :
         {"/tmp/wlan+log", "/tmp/a@b,c~%", "/tmp/x:y=1", "/tmp/Az09._-x", "/tmp/-n", "/tmp/\xE6\x97\xA5"}) {
        EXPECT_EQ(WLAN_CatFile("x", path, 1), 0u) << path;
        EXPECT_NE(ShellLog().find(std::string("cat ") + path), std::string::npos);
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(qzsim::LastWords().empty());
    EXPECT_EQ(WLAN_CatFile("x", "/tmp/cat_empty.txt", 0), 1u);  // nothing written: removed
    EXPECT_FALSE(Exists("/tmp/cat_empty.txt"));
    EXPECT_EQ(WLAN_CatFile("x", "/no_such_dir/cat.txt", 1), 0xF7603003u);
    EXPECT_EQ(WLAN_CatFile("x", "", 1), 0xF7603003u);  // an empty path goes to the open, which fails
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 0xF7603003u), 2u);
    qzsim::ClearRecords();
    const size_t logged = ShellLog().size();
    const std::string refused = " \t\n\x7F;$`|&'\"\\<>(){}*?[]!";
    for (char c : refused) EXPECT_EQ(WLAN_CatFile("x", ("/tmp/a" + std::string(1, c) + "b").c_str(), 1), 1u) << c;
    for (const char *path : {"~/x", "#x", static_cast<const char *>(nullptr)})
        EXPECT_EQ(WLAN_CatFile("x", path, 1), 1u);
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 1), refused.size() + 3);
    EXPECT_EQ(ShellLog().size(), logged);
    EXPECT_TRUE(std::filesystem::is_empty(Under("/tmp")));

    // An existing file is overwritten from its start, not truncated.
    std::ofstream(Under("/tmp/cat_keep.txt")) << "0123456789";
    qzsim::FailCall("QZ_OS_Remove", -1);
    EXPECT_EQ(WLAN_CatFile("ab", "/tmp/cat_keep.txt", 2), 0u);
    EXPECT_EQ(qztest::ReadFile(Under("/tmp/cat_keep.txt")), "ab23456789");

    char blanks[] = "  ab", only[] = "   ";
    EXPECT_EQ(QZ_WLAN_StrStrip(blanks), blanks + 2);
    EXPECT_EQ(QZ_WLAN_StrStrip(only), only + 3);

    const std::pair<const char *, uint32_t> cases[] = {{"", 1},      {" ~\x7F", 1}, {"a\tb", 0}, {"caf\xC3\xA9", 0},
                                                       {"x\x80", 0}, {"\xFF", 0}};
    for (const auto &[text, printable] : cases) EXPECT_EQ(QZ_OS_IsPrintableStr(text), printable) << text;
    EXPECT_EQ(QZ_OS_IsPrintableStr(nullptr), 0u);
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 0xFFFFFFFFu), 1u);
}

TEST_F(BaseTest, JsonAddGetRefusalsAndFailedCalls)
{
    void *root = qzsim::JsonNew({{"o", {{"inner", 7}}}});
    void *child = qzsim::JsonNew({{"k", "v"}});
    int32_t n = -42;
    WLAN_JSON_ITEM adds[] = {{"n", &n, 0, 0}, {"s", const_cast<char *>("text"), 1, 0}, {"c", child, 3, 0}};
    for (const auto &item : adds) EXPECT_EQ(WLAN_AddJsonItem(&item, root), 0u) << item.pcKey;
    qzsim::JsonFree(child);  // the object holds its own copy
    EXPECT_EQ(qzsim::JsonValue(root)["c"], nlohmann::json({{"k", "v"}}));

    int32_t got = 0, inner = 0;
    Guarded s(5);
    WLAN_JSON_ITEM gets[] = {{"n", &got, 0, 0}, {"s", s.dest(), 1, s.size()}, {"o", nullptr, 3, 0}};
    for (auto &item : gets) ASSERT_EQ(WLAN_GetJsonItem(root, &item), 0u) << item.pcKey;
    WLAN_JSON_ITEM innerItem = {"inner", &inner, 0, 0};  // the member's handle is an object
    EXPECT_EQ(WLAN_GetJsonItem(gets[2].pValue, &innerItem), 0u);
    EXPECT_EQ(std::to_string(got) + "/" + s.str() + "/" + std::to_string(inner), "-42/text/7");
    EXPECT_TRUE(qzsim::LastWords().empty());

    // A type 2 is refused, silently on add. Otherwise the JSON call's answer is
    // the result, traced with the item's type: no key, another type, too small.
    WLAN_JSON_ITEM type2 = {"s", &n, 2, 0};
    EXPECT_EQ(WLAN_AddJsonItem(&type2, root), 1u);
    EXPECT_TRUE(qzsim::LastWords().empty());
    char small[4];
    WLAN_JSON_ITEM bad[] = {type2, {"missing", &n, 0, 0}, {"s", &n, 0, 0}, {"s", small, 1, sizeof(small)}};
    const uint32_t codes[] = {1, 2, 3, 4};
    for (size_t i = 0; i < std::size(bad); i++) {
        EXPECT_EQ(WLAN_GetJsonItem(root, &bad[i]), codes[i]) << i;
        EXPECT_EQ(utiltest::LastCodeAndValue(), std::make_pair(codes[i], bad[i].uiType));
    }
    qzsim::FailCall("JSON_ObjAddKeyValueString", 0x77);
    WLAN_JSON_ITEM str = {"x", const_cast<char *>("v"), 1, 0};
    EXPECT_EQ(WLAN_AddJsonItem(&str, root), 0x77u);
    EXPECT_EQ(qztest::CountLastWords("wlan_base", 0x77), 1u);
    EXPECT_EQ(WLAN_AddJsonItem(nullptr, root), 1u);
    qzsim::JsonFree(root);
}

using Getter = uint32_t (*)(const char *, char *, uint32_t);

// "0:TEXT" on success, else "RC:TRACES" with the traces of code 1; the guards checked.
std::string Part(Getter get, const char *url, uint32_t size)
{
    qzsim::ClearRecords();
    Guarded dst(size);
    uint32_t rc = get(url, dst.dest(), dst.size());
    return std::to_string(rc) + ":" + (rc == 0 ? dst.str() : std::to_string(qztest::CountLastWords("wlan_base", 1)));
}

TEST_F(BaseTest, UrlPartsUserInfoZipNamesAndHostResolution)
{
    struct Case {
        const char *url, *part[4];  // scheme, host, port, path; null: fails with 1, traced once
        uint32_t userInfo;
        int headOffset;  // -1: no head
    } cases[] = {
        {"ftp://user:pw@192.0.2.1:21/dir/file.zip", {"ftp", "192.0.2.1", "21", "dir/file.zip"}, 1, 14},
        {"ftp://192.0.2.1/index.html", {"ftp", "192.0.2.1", "80", "index.html"}, 0, 6},
        {"ftp://192.0.2.1", {"ftp", nullptr, "80", nullptr}, 0, 6},
        {"ftp://192.0.2.1:21", {"ftp", "192.0.2.1", nullptr, nullptr}, 0, 6},
        {"no delimiters here", {nullptr, nullptr, nullptr, nullptr}, 0, -1},
        // The two characters after the colon must exist: nothing is read past the end.
        {"a:", {"a", nullptr, nullptr, nullptr}, 0, -1},
        {"a://", {"a", nullptr, "80", nullptr}, 0, 4},
    };
    const Getter getters[] = {WLAN_GetProtocolType, WLAN_GetDomain, WLAN_GetPort, WLAN_GetRemotePath};
    for (const auto &c : cases) {
        // A copy with no bytes after the terminator catches reads beyond it.
        std::vector<char> url(c.url, c.url + strlen(c.url) + 1);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(Part(getters[i], url.data(), 64), c.part[i] ? std::string("0:") + c.part[i] : "1:1")
                << c.url << " part " << i;
        }
        char *head = WLAN_BASE_GetHeadStrChr(url.data());
        EXPECT_EQ(std::make_pair(WLAN_IsIncludeUserInfo(url.data()), head ? head - url.data() : std::ptrdiff_t{-1}),
                  std::make_pair(c.userInfo, static_cast<std::ptrdiff_t>(c.headOffset)))
            << c.url;
    }

    // One byte too small: refused with the copy's code, traced with it.
    const char *url = "ftp://user:pw@192.0.2.1:2121/dir/file.zip";
    const std::pair<Getter, uint32_t> fits[] = {
        {WLAN_GetProtocolType, 4}, {WLAN_GetDomain, 10}, {WLAN_GetPort, 5}, {WLAN_GetRemotePath, 13}};
    for (const auto &[get, size] : fits) {
        EXPECT_EQ(Part(get, url, size).substr(0, 2), "0:") << size;
        EXPECT_EQ(Part(get, url, size - 1), "34:0") << size;
        EXPECT_EQ(qztest::CountLastWords("wlan_base", 34), 1u);
    }
    EXPECT_EQ(Part(WLAN_GetPort, "ftp://h/x", 2), "34:0");  // the default port needs three bytes

    // URL, sizes of user and password, answer, every byte of the URL after (the
    // password wiped with zeros), user/password.
    const std::tuple<std::string, uint32_t, uint32_t, uint32_t, std::string, const char *> users[] = {
        {"ftp://user:pw@192.0.2.1:21/dir/file.zip", 16, 16, 0,
         std::string("ftp://user:\0\0@192.0.2.1:21/dir/file.zip", 39), "user/pw"},
        {"ftp://user@192.0.2.1/x", 16, 16, 1, "ftp://user@192.0.2.1/x", "/"},  // no colon after the user
        {"ftp://u:pw", 16, 16, 1, "ftp://u:pw", "u/"},                         // no at sign after the password
        {"ftp://u:@h/", 16, 16, 0, "ftp://u:@h/", "u/"},                       // empty password
        {"ftp://u:secret@h/", 16, 6, 34, std::string("ftp://u:\0\0\0\0\0\0@h/", 17), "u/"},  // wiped anyway
        {"ftp://user:pw@h/", 4, 16, 34, "ftp://user:pw@h/", "/"},                            // nothing else done
        {"a:", 16, 16, 1, "a:", "/"},
    };
    for (const auto &[text, userSize, pwSize, rc, urlAfter, userAndPw] : users) {
        std::vector<char> url(text.begin(), text.end());
        url.push_back('\0');
        Guarded user(userSize, '\0'), pw(pwSize, '\0');
        qzsim::ClearRecords();
        EXPECT_EQ(WLAN_GetUserInfo(url.data(), user.dest(), user.size(), pw.dest(), pw.size()), rc) << text;
        EXPECT_EQ(std::string(url.data(), text.size()), urlAfter);
        EXPECT_EQ(user.str() + "/" + pw.str(), userAndPw);
        EXPECT_EQ(qzsim::LastWords().size(), rc == 0 ? 0u : 1u);
    }

    for (const char *name : {".zip", "dir/file.zip"}) EXPECT_EQ(WLAN_EndWithZip(name), 1u) << name;
    for (const char *name : {"zip", "a.zi", "A.ZIP", "a.zipx", "a_zip"}) EXPECT_EQ(WLAN_EndWithZip(name), 0u) << name;

    std::string error;
    ASSERT_TRUE(qzsim::LoadProfileJson({{"hosts", {{"nas.lan", "192.0.2.7"}}}}, &error)) << error;
    EXPECT_EQ(WLAN_IsIpInvalid("192.0.2.1") + WLAN_IsIpInvalid("nas.lan"), 0u);
    EXPECT_EQ(WLAN_IsIpInvalid("unknown.example") + WLAN_IsIpInvalid(""), 2u);
    EXPECT_EQ(WLAN_IsUrlInvalid("http://nas.lan:8080/f"), 0u);
    EXPECT_EQ(WLAN_IsUrlInvalid("ftp://unknown.example/x"), 1u);
    EXPECT_EQ(WLAN_IsUrlInvalid("ftp://192.0.2.1"), 1u);  // no host delimited: judged on the empty text
}

}  // namespace
