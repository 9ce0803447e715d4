#include "AppSignalContext.h"
#include "BundleInfo.h"
#include "MoxterConfiguration.h"
#include "TavimoEvent.h"
#include "TelemetryPreferences.h"
#include "UserDefaults.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr quint64 gibibyte = quint64(1) << 30;

TEST(TavimoEventTest, RawValuesInOrderAndBack)
{
    QStringList names;
    for (const TavimoEvent event : allTavimoEvents) {
        names << rawValue(event);
        EXPECT_EQ(tavimoEventFromRawValue(rawValue(event)), event);
    }
    EXPECT_EQ(names, QStringList({"app.opened", "capture.area", "capture.screen", "capture.ocr", "capture.editor",
                                  "capture.export", "update.found", "update.downloaded", "update.installed",
                                  "update.failed", "app.uncleanexit"}));
    EXPECT_FALSE(tavimoEventFromRawValue("App.opened"));
    EXPECT_FALSE(tavimoEventFromRawValue("capture.pin"));
    EXPECT_FALSE(tavimoEventFromRawValue(""));
}

TEST(MoxterConfigurationTest, AcceptsOnlyAPlainHttpsEndpointAndASingleLineKey)
{
    EXPECT_TRUE(MoxterConfiguration::make("https://moxter.example/api", "key"));
    EXPECT_TRUE(MoxterConfiguration::make("https://127.0.0.1:8443/", "k e y"));

    EXPECT_FALSE(MoxterConfiguration::make("http://moxter.example/", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https:///path", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/?a=1", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/?", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/#top", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://user@moxter.example/", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://user:secret@moxter.example/", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://:secret@moxter.example/", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("moxter.example", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("", "key"));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/", ""));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/", "key\n"));
    EXPECT_FALSE(MoxterConfiguration::make("https://moxter.example/", "key\r\nX-Other: 1"));
}

TEST(MoxterConfigurationTest, ReadsTheBundleAndAppendsPathsWithoutDoubleSlashes)
{
    EXPECT_FALSE(MoxterConfiguration::fromBundle(BundleInfo()));
    EXPECT_FALSE(MoxterConfiguration::fromBundle(BundleInfo({{"TavimoMoxterEndpoint", "https://moxter.example"}})));
    const auto configuration = MoxterConfiguration::fromBundle(
        BundleInfo({{"TavimoMoxterEndpoint", "https://moxter.example"}, {"TavimoMoxterKey", "secret"}}));
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->key(), "secret");
    EXPECT_EQ(configuration->url("v1/events").toString(), "https://moxter.example/v1/events");

    EXPECT_EQ(MoxterConfiguration::make("https://moxter.example/api/", "k")->url("v1/feedback").toString(),
              "https://moxter.example/api/v1/feedback");
    EXPECT_EQ(MoxterConfiguration::make("https://moxter.example/api", "k")->url("v1/feedback").toString(),
              "https://moxter.example/api/v1/feedback");
    EXPECT_EQ(MoxterConfiguration::make("https://127.0.0.1:9/", "k")->url("v1/events").toString(),
              "https://127.0.0.1:9/v1/events");
}

TEST(AppSignalContextTest, DescribesTheBuildAndTheComputer)
{
    const AppSignalContext empty = AppSignalContext::current(BundleInfo());
    EXPECT_EQ(empty.app, "tavimo");
    EXPECT_EQ(empty.release, "0+0");

    const AppSignalContext context =
        AppSignalContext::current(BundleInfo({{"CFBundleIdentifier", "local.tavimo.capture"},
                                              {"CFBundleShortVersionString", "1.4"},
                                              {"CFBundleVersion", "57"}}));
    EXPECT_EQ(context.app, "local.tavimo.capture");
    EXPECT_EQ(context.release, "1.4+57");
    EXPECT_EQ(context.architecture, QSysInfo::currentCpuArchitecture());
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(context.os).hasMatch()) << context.os.toStdString();
    EXPECT_TRUE(QStringList({"up_to_8GB", "up_to_16GB", "up_to_32GB", "over_32GB"}).contains(context.memoryClass));

    const QJsonObject metadata = context.metadata();
    EXPECT_EQ(metadata.keys(), QStringList({"architecture", "memory_class", "os"}));
    EXPECT_EQ(metadata["os"].toString(), context.os);
    EXPECT_EQ(metadata["memory_class"].toString(), context.memoryClass);
}

TEST(AppSignalContextTest, MemoryClassesAndKernelVersions)
{
    EXPECT_EQ(AppSignalContext::memoryClassFor(0), "up_to_8GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(8 * gibibyte + gibibyte - 1), "up_to_8GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(9 * gibibyte), "up_to_16GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(16 * gibibyte + gibibyte / 2), "up_to_16GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(17 * gibibyte), "up_to_32GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(32 * gibibyte), "up_to_32GB");
    EXPECT_EQ(AppSignalContext::memoryClassFor(33 * gibibyte), "over_32GB");

    EXPECT_EQ(AppSignalContext::versionTriple("6.1.0-18-amd64"), "6.1.0");
    EXPECT_EQ(AppSignalContext::versionTriple("6.5.11-linuxkit"), "6.5.11");
    EXPECT_EQ(AppSignalContext::versionTriple("5.15"), "5.15.0");
    EXPECT_EQ(AppSignalContext::versionTriple("06.01.2"), "6.1.2");
    EXPECT_EQ(AppSignalContext::versionTriple("unknown"), "0.0.0");
}

TEST(TelemetryPreferencesTest, ChoicesDefaultToOnAndOddValuesReadAsOff)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.json"));
    TelemetryPreferences preferences = TelemetryPreferences::load(defaults);
    EXPECT_TRUE(preferences.usage);
    EXPECT_TRUE(preferences.city);
    EXPECT_TRUE(preferences.effectiveCity());

    defaults.setValue(TelemetryPreferences::usageKey(), false);
    defaults.setValue(TelemetryPreferences::cityKey(), "yes");
    preferences = TelemetryPreferences::load(defaults);
    EXPECT_FALSE(preferences.usage);
    EXPECT_FALSE(preferences.city);

    defaults.setValue(TelemetryPreferences::usageKey(), 1);
    defaults.setValue(TelemetryPreferences::cityKey(), true);
    preferences = TelemetryPreferences::load(defaults);
    EXPECT_FALSE(preferences.usage);
    EXPECT_TRUE(preferences.city);
    EXPECT_FALSE(preferences.effectiveCity());

    EXPECT_EQ(TelemetryPreferences::usageKey(), "tavimo.usageConsent.v1");
    EXPECT_EQ(TelemetryPreferences::cityKey(), "tavimo.cityConsent.v1");
    EXPECT_FALSE(TelemetryPreferences(std::nullopt, false).city);
    EXPECT_TRUE(TelemetryPreferences(std::nullopt, false).usage);
}

} // namespace
