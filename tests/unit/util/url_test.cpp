// URL parts: failures are traced once; a part that does not fit is refused whole.
#include <cstring>
#include <tuple>

#include "util_test.h"

namespace {

using utiltest::Dest;
using UrlTest = qztest::PlatformTest;
using Getter = uint32_t (*)(const char *, char *, uint32_t);

// "0:TEXT" on success, else "RC:TRACES" with the traces of code 1; the guards checked.
std::string Part(Getter get, const char *url, uint32_t size)
{
    qzsim::ClearRecords();
    Dest dst(size);
    uint32_t rc = get(url, dst.dest(), dst.size());
    EXPECT_TRUE(dst.GuardsIntact());
    return std::to_string(rc) + ":" + (rc == 0 ? dst.str() : std::to_string(qztest::CountLastWords("wlan_base", 1)));
}

TEST_F(UrlTest, PartsOfEachUrl)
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
        EXPECT_EQ(std::make_pair(WLAN_IsIncludeUserInfo(url.data()), head ? head - url.data() : -1),
                  std::make_pair(c.userInfo, long(c.headOffset)))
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
}

TEST_F(UrlTest, UserInfoWipesThePasswordInPlace)
{
    // URL, sizes of user and password, answer, every byte of the URL after (the
    // password wiped with zeros), user/password.
    const std::tuple<std::string, uint32_t, uint32_t, uint32_t, std::string, const char *> cases[] = {
        {"ftp://user:pw@192.0.2.1:21/dir/file.zip", 16, 16, 0,
         std::string("ftp://user:\0\0@192.0.2.1:21/dir/file.zip", 39), "user/pw"},
        {"ftp://user@192.0.2.1/x", 16, 16, 1, "ftp://user@192.0.2.1/x", "/"},  // no colon after the user
        {"ftp://u:pw", 16, 16, 1, "ftp://u:pw", "u/"},                         // no at sign after the password
        {"ftp://u:@h/", 16, 16, 0, "ftp://u:@h/", "u/"},                       // empty password
        {"ftp://u:secret@h/", 16, 6, 34, std::string("ftp://u:\0\0\0\0\0\0@h/", 17), "u/"},  // wiped anyway
        {"ftp://user:pw@h/", 4, 16, 34, "ftp://user:pw@h/", "/"},                            // nothing else done
        {"a:", 16, 16, 1, "a:", "/"},
    };
    for (const auto &[text, userSize, pwSize, rc, urlAfter, userAndPw] : cases) {
        std::vector<char> url(text.begin(), text.end());
        url.push_back('\0');
        Dest user(userSize, '\0'), pw(pwSize, '\0');
        qzsim::ClearRecords();
        EXPECT_EQ(WLAN_GetUserInfo(url.data(), user.dest(), user.size(), pw.dest(), pw.size()), rc) << text;
        EXPECT_EQ(std::string(url.data(), text.size()), urlAfter);
        EXPECT_EQ(user.str() + "/" + pw.str(), userAndPw);
        EXPECT_EQ(qzsim::LastWords().size(), rc == 0 ? 0u : 1u);
        EXPECT_TRUE(user.GuardsIntact() && pw.GuardsIntact());
    }
}

TEST_F(UrlTest, ZipNamesAndHostResolution)
{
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
