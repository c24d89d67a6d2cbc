# Tests of the graphics library on SDL (headless: dummy video driver, software renderer).
set(KIV_GFX_TEST_LIBS kiv_platform PkgConfig::SDL2 PkgConfig::SDL2TTF)
kiv_add_test(graphics_geometry_test SOURCES graphics_geometry_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_device_test SOURCES graphics_device_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_text_test SOURCES graphics_text_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_enum_test SOURCES graphics_enum_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_quads_test SOURCES graphics_quads_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_probe_test SOURCES graphics_probe_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
kiv_add_test(graphics_golden_test SOURCES graphics_golden_test.cpp LIBS ${KIV_GFX_TEST_LIBS})
