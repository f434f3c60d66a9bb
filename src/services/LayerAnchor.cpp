// Layer anchor: keeps the library non-empty until its first concept lands.
namespace kelvra { void servicesLayerAnchor() {} }
