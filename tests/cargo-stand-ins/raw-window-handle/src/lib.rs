//! Stand-in for `raw-window-handle` 0.6: the items a generated program uses, bodies unimplemented.

use std::marker::PhantomData;
use std::num::NonZeroIsize;

pub trait HasWindowHandle {
    fn window_handle(&self) -> Result<WindowHandle<'_>, HandleError>;
}

#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct WindowHandle<'a> {
    raw: RawWindowHandle,
    _marker: PhantomData<&'a ()>,
}

impl WindowHandle<'_> {
    pub fn as_raw(&self) -> RawWindowHandle {
        unimplemented!()
    }
}

#[non_exhaustive]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum RawWindowHandle {
    Win32(Win32WindowHandle),
    WinRt(WinRtWindowHandle),
}

#[non_exhaustive]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct Win32WindowHandle {
    pub hwnd: NonZeroIsize,
    pub hinstance: Option<NonZeroIsize>,
}

#[non_exhaustive]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct WinRtWindowHandle {
    pub core_window: std::ptr::NonNull<std::ffi::c_void>,
}

#[non_exhaustive]
#[derive(Debug)]
pub enum HandleError {
    NotSupported,
    Unavailable,
}
