// imgui_renderer
