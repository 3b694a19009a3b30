//! Stand-in for `winit` 0.30: the items a generated program uses, bodies unimplemented.
#![allow(unused_variables)]

pub mod application {
    use crate::event::WindowEvent;
    use crate::event_loop::ActiveEventLoop;
    use crate::window::WindowId;

    pub trait ApplicationHandler<T: 'static = ()> {
        fn resumed(&mut self, event_loop: &ActiveEventLoop);
        fn window_event(&mut self, event_loop: &ActiveEventLoop, window_id: WindowId, event: WindowEvent);
    }
}

pub mod dpi {
    pub trait Pixel: Copy + Into<f64> {}
    impl Pixel for u8 {}
    impl Pixel for u16 {}
    impl Pixel for u32 {}
    impl Pixel for i8 {}
    impl Pixel for i16 {}
    impl Pixel for i32 {}
    impl Pixel for f32 {}
    impl Pixel for f64 {}

    #[derive(Debug, Copy, Clone, Eq, PartialEq, Hash, Default)]
    pub struct LogicalSize<P> {
        pub width: P,
        pub height: P,
    }

    impl<P> LogicalSize<P> {
        pub const fn new(width: P, height: P) -> Self {
            LogicalSize { width, height }
        }
    }

    #[derive(Debug, Copy, Clone, Eq, PartialEq, Hash, Default)]
    pub struct PhysicalSize<P> {
        pub width: P,
        pub height: P,
    }

    impl<P> PhysicalSize<P> {
        pub const fn new(width: P, height: P) -> Self {
            PhysicalSize { width, height }
        }
    }

    #[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd, Default, Hash)]
    pub struct PhysicalPosition<P> {
        pub x: P,
        pub y: P,
    }

    impl<P> PhysicalPosition<P> {
        pub const fn new(x: P, y: P) -> Self {
            PhysicalPosition { x, y }
        }
    }

    #[derive(Debug, Copy, Clone, PartialEq)]
    pub enum Size {
        Physical(PhysicalSize<u32>),
        Logical(LogicalSize<f64>),
    }

    impl<P: Pixel> From<PhysicalSize<P>> for Size {
        fn from(size: PhysicalSize<P>) -> Size {
            unimplemented!()
        }
    }

    impl<P: Pixel> From<LogicalSize<P>> for Size {
        fn from(size: LogicalSize<P>) -> Size {
            unimplemented!()
        }
    }
}

pub mod error {
    use std::fmt;

    #[derive(Debug)]
    pub struct OsError {
        _private: (),
    }

    #[derive(Clone)]
    pub struct NotSupportedError {
        _marker: (),
    }

    #[derive(Debug)]
    pub enum EventLoopError {
        NotSupported(NotSupportedError),
        Os(OsError),
        RecreationAttempt,
        ExitFailure(i32),
    }

    impl From<OsError> for EventLoopError {
        fn from(value: OsError) -> Self {
            unimplemented!()
        }
    }

    impl fmt::Debug for NotSupportedError {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            unimplemented!()
        }
    }

    impl fmt::Display for OsError {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            unimplemented!()
        }
    }

    impl fmt::Display for NotSupportedError {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            unimplemented!()
        }
    }

    impl fmt::Display for EventLoopError {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            unimplemented!()
        }
    }

    impl std::error::Error for OsError {}
    impl std::error::Error for NotSupportedError {}
    impl std::error::Error for EventLoopError {}
}

pub mod event {
    use crate::dpi::{PhysicalPosition, PhysicalSize};
    use crate::keyboard::PhysicalKey;

    #[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
    pub struct DeviceId(());

    #[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
    pub enum ElementState {
        Pressed,
        Released,
    }

    #[derive(Debug, Clone, PartialEq, Eq, Hash)]
    pub struct KeyEvent {
        pub physical_key: PhysicalKey,
        pub state: ElementState,
        pub repeat: bool,
        platform_specific: (),
    }

    #[derive(Debug, Clone, PartialEq)]
    pub enum WindowEvent {
        Resized(PhysicalSize<u32>),
        CloseRequested,
        Destroyed,
        Focused(bool),
        KeyboardInput {
            device_id: DeviceId,
            event: KeyEvent,
            is_synthetic: bool,
        },
        CursorMoved {
            device_id: DeviceId,
            position: PhysicalPosition<f64>,
        },
        RedrawRequested,
        /// Stands for the variants no generated program names, so that a match on this enum
        /// needs its catch-all arm here as it does against winit's.
        #[doc(hidden)]
        Undeclared(Undeclared),
    }

    #[doc(hidden)]
    #[derive(Debug, Clone, PartialEq)]
    pub struct Undeclared(());
}

pub mod event_loop {
    use crate::application::ApplicationHandler;
    use crate::error::{EventLoopError, OsError};
    use crate::window::{Window, WindowAttributes};
    use std::marker::PhantomData;
    use std::time::Instant;

    pub struct EventLoop<T: 'static> {
        _marker: PhantomData<T>,
    }

    impl EventLoop<()> {
        pub fn new() -> Result<EventLoop<()>, EventLoopError> {
            unimplemented!()
        }
    }

    impl<T> EventLoop<T> {
        pub fn run_app<A: ApplicationHandler<T>>(self, app: &mut A) -> Result<(), EventLoopError> {
            unimplemented!()
        }
        pub fn set_control_flow(&self, control_flow: ControlFlow) {
            unimplemented!()
        }
    }

    pub struct ActiveEventLoop {
        _private: (),
    }

    impl ActiveEventLoop {
        pub fn create_window(&self, window_attributes: WindowAttributes) -> Result<Window, OsError> {
            unimplemented!()
        }
        pub fn exit(&self) {
            unimplemented!()
        }
    }

    #[derive(Copy, Clone, Debug, Default, PartialEq, Eq, Hash)]
    pub enum ControlFlow {
        Poll,
        #[default]
        Wait,
        WaitUntil(Instant),
    }
}

pub mod keyboard {
    #[non_exhaustive]
    #[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
    pub enum KeyCode {
        Enter,
        Escape,
        Space,
    }

    #[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
    pub enum NativeKeyCode {
        Unidentified,
        Windows(u16),
    }

    #[derive(Debug, Clone, Copy, PartialEq, Eq, Hash)]
    pub enum PhysicalKey {
        Code(KeyCode),
        Unidentified(NativeKeyCode),
    }
}

pub mod window {
    use crate::dpi::Size;

    pub struct Window {
        _private: (),
    }

    impl Window {
        pub fn default_attributes() -> WindowAttributes {
            unimplemented!()
        }
        pub fn request_redraw(&self) {
            unimplemented!()
        }
    }

    impl rwh_06::HasWindowHandle for Window {
        fn window_handle(&self) -> Result<rwh_06::WindowHandle<'_>, rwh_06::HandleError> {
            unimplemented!()
        }
    }

    #[derive(Debug, Clone, Default)]
    pub struct WindowAttributes {
        pub inner_size: Option<Size>,
        pub resizable: bool,
        pub title: String,
        #[allow(dead_code)]
        platform_specific: (),
    }

    impl WindowAttributes {
        pub fn with_title<T: Into<String>>(self, title: T) -> Self {
            unimplemented!()
        }
        pub fn with_inner_size<S: Into<Size>>(self, size: S) -> Self {
            unimplemented!()
        }
        pub fn with_resizable(self, resizable: bool) -> Self {
            unimplemented!()
        }
    }

    #[derive(Debug, Copy, Clone, PartialEq, Eq, PartialOrd, Ord, Hash)]
    pub struct WindowId(u64);
}
