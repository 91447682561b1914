// URL parts: every operation on a table of URLs, with the failures traced
// once and results that do not fit refused whole.
#include <cstring>

#include "qz_sim_bounded.h"
#include "util_test.h"

namespace {

using utiltest::Dest;

class UrlTest : public qztest::PlatformTest {};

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
    } ops[] = {
        {"scheme", WLAN_GetProtocolType, &UrlCase::scheme},
        {"host", WLAN_GetDomain, &UrlCase::host},
        {"port", WLAN_GetPort, &UrlCase::port},
        {"path", WLAN_GetRemotePath, &UrlCase::path},
    };
    for (const auto &c : kUrls) {
        // Copies of the URL with no bytes after the terminator catch reads beyond it.
        std::vector<char> url(c.url, c.url + strlen(c.url) + 1);
        for (const auto &op : ops) {
            const Part &want = c.*op.expected;
            qzsim::ClearRecords();
            Dest dst(64);
            EXPECT_EQ(op.get(url.data(), dst.dest(), dst.size()), want.rc) << c.url << " " << op.name;
            if (want.rc == 0) {
                EXPECT_EQ(dst.str(), want.text) << c.url << " " << op.name;
            }
            EXPECT_EQ(qztest::CountLastWords("wlan_base", kFail), want.rc == 0 ? 0u : 1u) << c.url << " " << op.name;
            EXPECT_TRUE(dst.GuardsIntact());
        }
        EXPECT_EQ(WLAN_IsIncludeUserInfo(url.data()), c.userInfo) << c.url;
        char *head = WLAN_BASE_GetHeadStrChr(url.data());
        EXPECT_EQ(head == nullptr ? -1 : head - url.data(), c.headOffset) << c.url;
    }
}

TEST_F(UrlTest, ResultOneByteTooLargeIsRefusedWithTheCopyCode)
{
    const char *url = "ftp://user:pw@192.0.2.1:2121/dir/file.zip";
    struct Case {
        Getter get;
        size_t fits;  // smallest destination that takes the part
    } cases[] = {
        {WLAN_GetProtocolType, 4},
        {WLAN_GetDomain, 10},
        {WLAN_GetPort, 5},
        {WLAN_GetRemotePath, 13},
    };
    for (const auto &c : cases) {
        Dest fits(c.fits);
        EXPECT_EQ(c.get(url, fits.dest(), fits.size()), 0u) << c.fits;
        qzsim::ClearRecords();
        Dest tooSmall(c.fits - 1);
        EXPECT_EQ(c.get(url, tooSmall.dest(), tooSmall.size()), static_cast<uint32_t>(QZ_SIM_ERANGE)) << c.fits;
        EXPECT_EQ(qztest::CountLastWords("wlan_base", QZ_SIM_ERANGE), 1u);
        EXPECT_TRUE(fits.GuardsIntact() && tooSmall.GuardsIntact());
    }
    Dest port(2);  // the default port needs three bytes
    EXPECT_EQ(WLAN_GetPort("ftp://h/x", port.dest(), port.size()), static_cast<uint32_t>(QZ_SIM_ERANGE));
    EXPECT_TRUE(port.GuardsIntact());
}

TEST_F(UrlTest, UserInfoWipesThePasswordInPlace)
{
    char url[] = "ftp://user:pw@192.0.2.1:21/dir/file.zip";
    Dest user(16), pw(16);
    ASSERT_EQ(WLAN_GetUserInfo(url, user.dest(), user.size(), pw.dest(), pw.size()), 0u);
    EXPECT_EQ(user.str() + "/" + pw.str(), "user/pw");
    EXPECT_EQ(std::string(url, 16), std::string("ftp://user:\0\0@192", 16));  // ends where the password began
    EXPECT_TRUE(qzsim::LastWords().empty());
}

TEST_F(UrlTest, UserInfoRefusals)
{
    struct Case {
        const char *url;
        uint32_t userSize, pwSize;
        uint32_t rc;
        const char *urlAfter;  // the URL up to its (new) terminator
        const char *user, *pw;
    } cases[] = {
        {"ftp://user@192.0.2.1/x", 16, 16, 1, "ftp://user@192.0.2.1/x", "", ""},  // no colon after the user
        {"no delimiters here", 16, 16, 1, "no delimiters here", "", ""},
        {"ftp://u:pw", 16, 16, 1, "ftp://u:pw", "u", ""},                        // no at sign after the password
        {"ftp://u:@h/", 16, 16, 0, "ftp://u:@h/", "u", ""},                      // empty password
        {"ftp://u:secret@h/", 16, 6, QZ_SIM_ERANGE, "ftp://u:", "u", ""},        // wiped although the copy failed
        {"ftp://user:pw@h/", 4, 16, QZ_SIM_ERANGE, "ftp://user:pw@h/", "", ""},  // nothing else done
        {"a:", 16, 16, 1, "a:", "", ""},
    };
    for (const auto &c : cases) {
        std::vector<char> url(c.url, c.url + strlen(c.url) + 1);
        Dest user(c.userSize, '\0');
        Dest pw(c.pwSize, '\0');
        qzsim::ClearRecords();
        EXPECT_EQ(WLAN_GetUserInfo(url.data(), user.dest(), user.size(), pw.dest(), pw.size()), c.rc) << c.url;
        EXPECT_STREQ(url.data(), c.urlAfter) << c.url;
        EXPECT_EQ(user.str(), c.user) << c.url;
        EXPECT_EQ(pw.str(), c.pw) << c.url;
        EXPECT_EQ(qzsim::LastWords().size(), c.rc == 0 ? 0u : 1u) << c.url;
        EXPECT_TRUE(user.GuardsIntact() && pw.GuardsIntact());
    }
}

TEST_F(UrlTest, EndWithZip)
{
    struct Case {
        const char *name;
        uint32_t zip;
    } cases[] = {{".zip", 1},  {"dir/file.zip", 1}, {"zip", 0}, {"a.zi", 0},
                 {"A.ZIP", 0}, {"a.zipx", 0},       {"", 0},    {"a_zip", 0}};
    for (const auto &c : cases) EXPECT_EQ(WLAN_EndWithZip(c.name), c.zip) << c.name;
}

TEST_F(UrlTest, HostResolution)
{
    std::string error;
    ASSERT_TRUE(qzsim::LoadProfileJson({{"hosts", {{"nas.lan", "192.0.2.7"}}}}, &error)) << error;
    EXPECT_EQ(WLAN_IsIpInvalid("192.0.2.1") + WLAN_IsIpInvalid("nas.lan"), 0u);
    EXPECT_EQ(WLAN_IsIpInvalid("unknown.example") + WLAN_IsIpInvalid(""), 2u);
    struct Case {
        const char *url;
        uint32_t invalid;
    } urls[] = {
        {"http://nas.lan:8080/f", 0},
        {"ftp://unknown.example/x", 1},
        {"ftp://192.0.2.1", 1},  // no host delimited: judged on the empty text
    };
    for (const auto &c : urls) EXPECT_EQ(WLAN_IsUrlInvalid(c.url), c.invalid) << c.url;
}

}  // namespace
