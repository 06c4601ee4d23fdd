/*
 * Tests how the module factory registers creators, either by list position or by explicit id in a
 * map. It also checks how the factory reports names and what createProcessor returns for unknown
 * ids and empty creators. The last test checks the property names a module window stores for each
 * window type.
 */
#include <gtest/gtest.h>

#include "GraphTestModules.h"

namespace
{
using graphtest::TestModule;
using Wrenfield::ModuleFactory;

TEST (ModuleFactory, ListFormRegistersByPosition)
{
    // The list form assigns ids by position, here 0, 1 and 2.
    ModuleFactory factory { [] { return std::make_unique<TestModule> ("A"); },
                            [] { return std::make_unique<TestModule> ("B"); },
                            [] { return std::make_unique<TestModule> ("C"); } };

    EXPECT_EQ (factory.getNumModules(), 3);
    EXPECT_EQ (factory.getNames(), juce::StringArray ({ "A", "B", "C" }));

    const std::vector<ModuleFactory::ModuleCreator> creators { [] { return std::make_unique<TestModule> ("X"); },
                                                               [] { return std::make_unique<TestModule> ("Y"); } };
    ModuleFactory fromVector (creators);
    EXPECT_EQ (fromVector.getNames(), juce::StringArray ({ "X", "Y" }));
}

TEST (ModuleFactory, MapFormKeepsIdsAndNamesFollowAscendingIds)
{
    ModuleFactory::ModuleMap map;
    map[7] = [] { return std::make_unique<TestModule> ("Seven"); };
    map[2] = [] { return std::make_unique<TestModule> ("Two"); };
    map[-3] = [] { return std::make_unique<TestModule> ("MinusThree"); };
    ModuleFactory factory (std::move (map));

    EXPECT_EQ (factory.getNumModules(), 3);
    // Names follow ascending map keys, -3, 2, 7, rather than insertion order.
    EXPECT_EQ (factory.getNames(), juce::StringArray ({ "MinusThree", "Two", "Seven" }));
    ASSERT_NE (factory.createProcessor (7), nullptr);
    EXPECT_EQ (factory.createProcessor (7)->getName(), "Seven");
}

TEST (ModuleFactory, UnregisteredOrEmptyCreatorGivesNothing)
{
    ModuleFactory::ModuleMap map = graphtest::makeTestModuleMap();
    // An empty creator under a registered id gives nullptr, just like an unregistered id.
    map[9] = nullptr;
    ModuleFactory factory (std::move (map));

    for (int id : { 6, -1, 9, 1000 })
        EXPECT_EQ (factory.createProcessor (id), nullptr) << id;

    // Each call builds a new processor.
    auto a = factory.createProcessor (0);
    auto b = factory.createProcessor (0);
    ASSERT_NE (a, nullptr);
    EXPECT_NE (a.get(), b.get());
}

TEST (ModuleWindow, PropertyNamesPerType)
{
    using W = Wrenfield::ModuleWindow;
    struct Case
    {
        int type;
        const char* name;
    };
    // Types outside 0 to 3 give an empty suffix, so the names end at the underscore.
    const Case cases[] = { { 0, "Normal" }, { 1, "Generic" }, { 2, "Programs" }, { 3, "Debug" }, { 7, "" }, { -1, "" } };
    for (const auto& c : cases)
    {
        const auto t = (W::Type) c.type;
        EXPECT_EQ (W::getOpenProp (t), juce::String ("uiopen_") + c.name) << c.type;
        EXPECT_EQ (W::getLastXProp (t), juce::String ("uiLastX_") + c.name) << c.type;
        EXPECT_EQ (W::getLastYProp (t), juce::String ("uiLastY_") + c.name) << c.type;
    }
}
} // namespace
