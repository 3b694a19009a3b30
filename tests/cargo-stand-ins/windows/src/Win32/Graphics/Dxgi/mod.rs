#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
pub mod Common;

use crate::core::{IUnknown, Interface, Param, Result, HRESULT};

interface!(IDXGIObject: IUnknown);
interface!(IDXGIFactory: IDXGIObject, IUnknown);
interface!(IDXGIFactory1: IDXGIFactory, IDXGIObject, IUnknown);
interface!(IDXGIFactory2: IDXGIFactory1, IDXGIFactory, IDXGIObject, IUnknown);
interface!(IDXGIFactory3: IDXGIFactory2, IDXGIFactory1, IDXGIFactory, IDXGIObject, IUnknown);
interface!(IDXGIFactory4: IDXGIFactory3, IDXGIFactory2, IDXGIFactory1, IDXGIFactory, IDXGIObject, IUnknown);
interface!(IDXGIDeviceSubObject: IDXGIObject, IUnknown);
interface!(IDXGISwapChain: IDXGIDeviceSubObject, IDXGIObject, IUnknown);
interface!(IDXGISwapChain1: IDXGISwapChain, IDXGIDeviceSubObject, IDXGIObject, IUnknown);
interface!(IDXGISwapChain2: IDXGISwapChain1, IDXGISwapChain, IDXGIDeviceSubObject, IDXGIObject, IUnknown);
interface!(IDXGISwapChain3: IDXGISwapChain2, IDXGISwapChain1, IDXGISwapChain, IDXGIDeviceSubObject, IDXGIObject, IUnknown);
interface!(IDXGIOutput: IDXGIObject, IUnknown);

newtype!(
    DXGI_CREATE_FACTORY_FLAGS(u32),
    DXGI_MWA_FLAGS(u32),
    DXGI_PRESENT(u32),
    DXGI_SCALING(i32),
    DXGI_SWAP_EFFECT(i32),
    DXGI_USAGE(u32),
);

pub const DXGI_MWA_NO_ALT_ENTER: DXGI_MWA_FLAGS = DXGI_MWA_FLAGS(2u32);
pub const DXGI_SWAP_EFFECT_FLIP_DISCARD: DXGI_SWAP_EFFECT = DXGI_SWAP_EFFECT(4i32);
pub const DXGI_USAGE_RENDER_TARGET_OUTPUT: DXGI_USAGE = DXGI_USAGE(32u32);

#[cfg(all(feature = "Win32_Foundation", feature = "Win32_Graphics_Dxgi_Common"))]
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct DXGI_SWAP_CHAIN_DESC1 {
    pub Width: u32,
    pub Height: u32,
    pub Format: Common::DXGI_FORMAT,
    pub Stereo: crate::Win32::Foundation::BOOL,
    pub SampleDesc: Common::DXGI_SAMPLE_DESC,
    pub BufferUsage: DXGI_USAGE,
    pub BufferCount: u32,
    pub Scaling: DXGI_SCALING,
    pub SwapEffect: DXGI_SWAP_EFFECT,
    pub AlphaMode: Common::DXGI_ALPHA_MODE,
    pub Flags: u32,
}

#[cfg(all(feature = "Win32_Foundation", feature = "Win32_Graphics_Dxgi_Common"))]
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC {
    pub RefreshRate: Common::DXGI_RATIONAL,
    pub ScanlineOrdering: Common::DXGI_MODE_SCANLINE_ORDER,
    pub Scaling: Common::DXGI_MODE_SCALING,
    pub Windowed: crate::Win32::Foundation::BOOL,
}

pub unsafe fn CreateDXGIFactory2<T>(flags: DXGI_CREATE_FACTORY_FLAGS) -> Result<T>
where
    T: Interface,
{
    unimplemented!()
}

impl IDXGIFactory {
    #[cfg(feature = "Win32_Foundation")]
    pub unsafe fn MakeWindowAssociation<P0>(&self, windowhandle: P0, flags: DXGI_MWA_FLAGS) -> Result<()>
    where
        P0: Param<crate::Win32::Foundation::HWND>,
    {
        unimplemented!()
    }
}

impl IDXGIFactory2 {
    #[cfg(all(feature = "Win32_Foundation", feature = "Win32_Graphics_Dxgi_Common"))]
    pub unsafe fn CreateSwapChainForHwnd<P0, P1, P2>(
        &self,
        pdevice: P0,
        hwnd: P1,
        pdesc: *const DXGI_SWAP_CHAIN_DESC1,
        pfullscreendesc: Option<*const DXGI_SWAP_CHAIN_FULLSCREEN_DESC>,
        prestricttooutput: P2,
    ) -> Result<IDXGISwapChain1>
    where
        P0: Param<IUnknown>,
        P1: Param<crate::Win32::Foundation::HWND>,
        P2: Param<IDXGIOutput>,
    {
        unimplemented!()
    }
}

impl IDXGISwapChain {
    pub unsafe fn Present(&self, syncinterval: u32, flags: DXGI_PRESENT) -> HRESULT {
        unimplemented!()
    }
    pub unsafe fn GetBuffer<T>(&self, buffer: u32) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
}

impl IDXGISwapChain3 {
    pub unsafe fn GetCurrentBackBufferIndex(&self) -> u32 {
        unimplemented!()
    }
}
