use crate::core::{CopyType, Param, ParamValue, Result, TypeKind};
use std::ffi::c_void;

#[repr(transparent)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct HANDLE(pub *mut c_void);

#[repr(transparent)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct HWND(pub *mut c_void);

#[repr(transparent)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct BOOL(pub i32);

#[repr(transparent)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct WAIT_EVENT(pub u32);

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct RECT {
    pub left: i32,
    pub top: i32,
    pub right: i32,
    pub bottom: i32,
}

impl TypeKind for HANDLE {
    type TypeKind = CopyType;
}
impl TypeKind for HWND {
    type TypeKind = CopyType;
}
impl TypeKind for BOOL {
    type TypeKind = CopyType;
}

impl From<bool> for BOOL {
    fn from(value: bool) -> Self {
        unimplemented!()
    }
}

impl Param<BOOL> for bool {
    unsafe fn param(self) -> ParamValue<BOOL> {
        unimplemented!()
    }
}

pub unsafe fn CloseHandle<P0>(hobject: P0) -> Result<()>
where
    P0: Param<HANDLE>,
{
    unimplemented!()
}
