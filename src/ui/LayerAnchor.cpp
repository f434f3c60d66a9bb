namespace kelvra { void uiLayerAnchor() {} }
