#[cfg(feature = "Win32_System_Threading")]
pub mod Threading;
