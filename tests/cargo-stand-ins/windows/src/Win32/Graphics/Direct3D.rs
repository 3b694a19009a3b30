use crate::core::IUnknown;
use std::ffi::c_void;

newtype!(D3D_FEATURE_LEVEL(i32));
pub const D3D_FEATURE_LEVEL_12_0: D3D_FEATURE_LEVEL = D3D_FEATURE_LEVEL(49152i32);

interface!(ID3D10Blob: IUnknown);
pub type ID3DBlob = ID3D10Blob;

impl ID3D10Blob {
    pub unsafe fn GetBufferPointer(&self) -> *mut c_void {
        unimplemented!()
    }
    pub unsafe fn GetBufferSize(&self) -> usize {
        unimplemented!()
    }
}
