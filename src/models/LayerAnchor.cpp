namespace kelvra { void modelsLayerAnchor() {} }
