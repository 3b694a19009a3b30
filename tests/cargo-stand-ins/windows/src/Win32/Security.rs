use std::ffi::c_void;

#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct SECURITY_ATTRIBUTES {
    pub nLength: u32,
    pub lpSecurityDescriptor: *mut c_void,
    #[cfg(feature = "Win32_Foundation")]
    pub bInheritHandle: crate::Win32::Foundation::BOOL,
}
