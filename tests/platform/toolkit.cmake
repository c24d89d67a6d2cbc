# The toolkit, the settings store and the font object.
kiv_add_test(settings_test SOURCES settings_test.cpp LIBS kiv_platform)
kiv_add_test(font_test SOURCES font_test.cpp LIBS kiv_platform)
kiv_add_test(toolkit_test
  SOURCES toolkit_window_test.cpp toolkit_controls_test.cpp message_box_test.cpp
  LIBS kiv_platform PkgConfig::SDL2 PkgConfig::IMGUI)
kiv_add_test(desktop_dpi_test SOURCES desktop_dpi_test.cpp LIBS kiv_x11)
