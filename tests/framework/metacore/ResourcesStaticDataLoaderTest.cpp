/*
 * Checks how a configs key and a file name are joined into a resource path, and which keys are
 * refused with an exception. One table drives both outcomes: an accepted key is compared with its
 * path, a refused one with the full text of its failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/metacore/ResourcesStaticDataLoader.h"

namespace {

using Orvelt::MetaCore::ResourcesStaticDataLoader;

// When nothing is thrown, the text returned matches no expected message, so a key that is wrongly
// accepted fails the test.
std::string RefusalOf(const char* key) {
    try {
        (void)ResourcesStaticDataLoader::ResourcePath(key, "rewards-config");
    } catch (const Engine::Exception& error) {
        return error.what();
    }
    return "no failure";
}

TEST(ResourcesStaticDataLoader, BuildsPathsInsideTheResourcesOnly) {
    struct Case {
        const char* key;
        const char* path;  // null: refused
    };
    const Case cases[] = {
        {"", "Configs/rewards-config"},
        {"main", "Configs/main/rewards-config"},
        {"season/one", "Configs/season/one/rewards-config"},
        {"a//b/", "Configs/a/b/rewards-config"},
        {"..", nullptr},
        {"../secrets", nullptr},
        {"main/../..", nullptr},
        {"/etc", nullptr},
        {"a\\..\\b", nullptr},
        {"C:/x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.path) {
            EXPECT_EQ(ResourcesStaticDataLoader::ResourcePath(c.key, "rewards-config"), c.path);
        } else {
            EXPECT_EQ(RefusalOf(c.key), std::string("Invalid configs key: ") + c.key);
        }
    }
}

}  // namespace
