// URL parts: every operation on a table of URLs, with the failures traced
// once and results that do not fit refused whole.
#include <cstring>

#include "util_test.h"

namespace {

using utiltest::Dest;

using UrlTest = qztest::PlatformTest;

constexpr uint32_t kFail = 1;

struct Part {
    uint32_t rc;
    const char *text;  // expected on success
};

struct UrlCase {
    const char *url;
    Part scheme, host, port, path;
    uint32_t userInfo;
    int headOffset;  // -1: no head
};

const UrlCase kUrls[] = {
    {"ftp://user:pw@192.0.2.1:21/dir/file.zip", {0, "ftp"}, {0, "192.0.2.1"}, {0, "21"}, {0, "dir/file.zip"}, 1, 14},
    {"ftp://192.0.2.1/index.html", {0, "ftp"}, {0, "192.0.2.1"}, {0, "80"}, {0, "index.html"}, 0, 6},
    {"ftp://192.0.2.1", {0, "ftp"}, {kFail, ""}, {0, "80"}, {kFail, ""}, 0, 6},
    {"ftp://192.0.2.1:21", {0, "ftp"}, {0, "192.0.2.1"}, {kFail, ""}, {kFail, ""}, 0, 6},
    {"no delimiters here", {kFail, ""}, {kFail, ""}, {kFail, ""}, {kFail, ""}, 0, -1},
    {"ftp://user@192.0.2.1/x", {0, "ftp"}, {0, "192.0.2.1"}, {0, "80"}, {0, "x"}, 1, 11},
    {"http://h:8080/a?b=c#d", {0, "http"}, {0, "h"}, {0, "8080"}, {0, "a?b=c#d"}, 0, 7},
    {"x://h:port/", {0, "x"}, {0, "h"}, {0, "port"}, {0, ""}, 0, 4},  // the port is not checked for digits
    // The two characters after the colon must exist: nothing is read past the end.
    {"a:", {0, "a"}, {kFail, ""}, {kFail, ""}, {kFail, ""}, 0, -1},
    {"a:/", {0, "a"}, {kFail, ""}, {kFail, ""}, {kFail, ""}, 0, -1},
    {"a://", {0, "a"}, {kFail, ""}, {0, "80"}, {kFail, ""}, 0, 4},
};

using Getter = uint32_t (*)(const char *, char *, uint32_t);

TEST_F(UrlTest, PartsOfEachUrl)
{
    struct Op {
        const char *name;
        Getter get;
        Part UrlCase::*expected;
    } ops[] = {{"scheme", WLAN_GetProtocolType, &UrlCase::scheme},
               {"host", WLAN_GetDomain, &UrlCase::host},
               {"port", WLAN_GetPort, &UrlCase::port},
               {"path", WLAN_GetRemotePath, &UrlCase::path}};
    for (const auto &c : kUrls) {
        SCOPED_TRACE(c.url);
        // Copies of the URL with no bytes after the terminator catch reads beyond it.
        std::vector<char> url(c.url, c.url + strlen(c.url) + 1);
        for (const auto &op : ops) {
            const Part &want = c.*op.expected;
            qzsim::ClearRecords();
            Dest dst(64);
            EXPECT_EQ(op.get(url.data(), dst.dest(), dst.size()), want.rc) << op.name;
            if (want.rc == 0) {
                EXPECT_EQ(dst.str(), want.text) << op.name;
            }
            EXPECT_EQ(qztest::CountLastWords("wlan_base", kFail), want.rc == 0 ? 0u : 1u) << op.name;
            EXPECT_TRUE(dst.GuardsIntact());
        }
        EXPECT_EQ(WLAN_IsIncludeUserInfo(url.data()), c.userInfo);
        char *head = WLAN_BASE_GetHeadStrChr(url.data());
        EXPECT_EQ(head == nullptr ? -1 : head - url.data(), c.headOffset);
    }
}

TEST_F(UrlTest, ResultOneByteTooLargeIsRefusedWithTheCopyCode)
{
    const char *url = "ftp://user:pw@192.0.2.1:2121/dir/file.zip";
    struct Case {
        Getter get;
        size_t fits;  // smallest destination that takes the part
    } cases[] = {{WLAN_GetProtocolType, 4}, {WLAN_GetDomain, 10}, {WLAN_GetPort, 5}, {WLAN_GetRemotePath, 13}};
    for (const auto &c : cases) {
        Dest fits(c.fits);
        EXPECT_EQ(c.get(url, fits.dest(), fits.size()), 0u) << c.fits;
        qzsim::ClearRecords();
        Dest tooSmall(c.fits - 1);
        EXPECT_EQ(c.get(url, tooSmall.dest(), tooSmall.size()), 34u) << c.fits;
        EXPECT_EQ(qztest::CountLastWords("wlan_base", 34), 1u);
        EXPECT_TRUE(fits.GuardsIntact() && tooSmall.GuardsIntact());
    }
    Dest port(2);  // the default port needs three bytes
    EXPECT_EQ(WLAN_GetPort("ftp://h/x", port.dest(), port.size()), 34u);
    EXPECT_TRUE(port.GuardsIntact());
}

TEST_F(UrlTest, UserInfoWipesThePasswordInPlace)
{
    struct Case {
        std::string url;
        uint32_t userSize, pwSize, rc;
        std::string urlAfter;  // every byte of the URL, the password wiped with zeros
        const char *user, *pw;
    } cases[] = {
        {"ftp://user:pw@192.0.2.1:21/dir/file.zip", 16, 16, 0,
         std::string("ftp://user:\0\0@192.0.2.1:21/dir/file.zip", 39), "user", "pw"},
        {"ftp://user@192.0.2.1/x", 16, 16, 1, "ftp://user@192.0.2.1/x", "", ""},  // no colon after the user
        {"no delimiters here", 16, 16, 1, "no delimiters here", "", ""},
        {"ftp://u:pw", 16, 16, 1, "ftp://u:pw", "u", ""},    // no at sign after the password
        {"ftp://u:@h/", 16, 16, 0, "ftp://u:@h/", "u", ""},  // empty password
        {"ftp://u:secret@h/", 16, 6, 34, std::string("ftp://u:\0\0\0\0\0\0@h/", 17), "u", ""},  // wiped anyway
        {"ftp://user:pw@h/", 4, 16, 34, "ftp://user:pw@h/", "", ""},                            // nothing else done
        {"a:", 16, 16, 1, "a:", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        std::vector<char> url(c.url.begin(), c.url.end());
        url.push_back('\0');
        Dest user(c.userSize, '\0'), pw(c.pwSize, '\0');
        qzsim::ClearRecords();
        EXPECT_EQ(WLAN_GetUserInfo(url.data(), user.dest(), user.size(), pw.dest(), pw.size()), c.rc);
        EXPECT_EQ(std::string(url.data(), c.url.size()), c.urlAfter);
        EXPECT_EQ(user.str() + "/" + pw.str(), std::string(c.user) + "/" + c.pw);
        EXPECT_EQ(qzsim::LastWords().size(), c.rc == 0 ? 0u : 1u);
        EXPECT_TRUE(user.GuardsIntact() && pw.GuardsIntact());
    }
}

TEST_F(UrlTest, ZipNamesAndHostResolution)
{
    for (const char *name : {".zip", "dir/file.zip"}) EXPECT_EQ(WLAN_EndWithZip(name), 1u) << name;
    for (const char *name : {"zip", "a.zi", "A.ZIP", "a.zipx", "", "a_zip"})
        EXPECT_EQ(WLAN_EndWithZip(name), 0u) << name;

    std::string error;
    ASSERT_TRUE(qzsim::LoadProfileJson({{"hosts", {{"nas.lan", "192.0.2.7"}}}}, &error)) << error;
    EXPECT_EQ(WLAN_IsIpInvalid("192.0.2.1") + WLAN_IsIpInvalid("nas.lan"), 0u);
    EXPECT_EQ(WLAN_IsIpInvalid("unknown.example") + WLAN_IsIpInvalid(""), 2u);
    EXPECT_EQ(WLAN_IsUrlInvalid("http://nas.lan:8080/f"), 0u);
    EXPECT_EQ(WLAN_IsUrlInvalid("ftp://unknown.example/x"), 1u);
    EXPECT_EQ(WLAN_IsUrlInvalid("ftp://192.0.2.1"), 1u);  // no host delimited: judged on the empty text
}

}  // namespace
