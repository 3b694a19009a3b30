use crate::core::{IUnknown, Interface, Param, Result};
use std::ffi::c_void;
use std::mem::ManuallyDrop;

#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
use super::Dxgi::Common::{DXGI_FORMAT, DXGI_SAMPLE_DESC};

interface!(ID3D12Object: IUnknown);
interface!(ID3D12DeviceChild: ID3D12Object, IUnknown);
interface!(ID3D12Pageable: ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12Device: ID3D12Object, IUnknown);
interface!(ID3D12CommandQueue: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12CommandAllocator: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12CommandList: ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12GraphicsCommandList: ID3D12CommandList, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12Fence: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12DescriptorHeap: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12Resource: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12PipelineState: ID3D12Pageable, ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12RootSignature: ID3D12DeviceChild, ID3D12Object, IUnknown);
interface!(ID3D12Debug: IUnknown);

newtype!(
    D3D12_COMMAND_LIST_TYPE(i32),
    D3D12_COMMAND_QUEUE_FLAGS(i32),
    D3D12_COMPARISON_FUNC(i32),
    D3D12_CPU_PAGE_PROPERTY(i32),
    D3D12_DESCRIPTOR_HEAP_FLAGS(i32),
    D3D12_DESCRIPTOR_HEAP_TYPE(i32),
    D3D12_DESCRIPTOR_RANGE_TYPE(i32),
    D3D12_FENCE_FLAGS(i32),
    D3D12_FILTER(i32),
    D3D12_HEAP_FLAGS(i32),
    D3D12_HEAP_TYPE(i32),
    D3D12_MEMORY_POOL(i32),
    D3D12_PIPELINE_STATE_FLAGS(i32),
    D3D12_RESOURCE_BARRIER_FLAGS(i32),
    D3D12_RESOURCE_BARRIER_TYPE(i32),
    D3D12_RESOURCE_DIMENSION(i32),
    D3D12_RESOURCE_FLAGS(i32),
    D3D12_RESOURCE_STATES(i32),
    D3D12_ROOT_PARAMETER_TYPE(i32),
    D3D12_ROOT_SIGNATURE_FLAGS(i32),
    D3D12_RTV_DIMENSION(i32),
    D3D12_SHADER_VISIBILITY(i32),
    D3D12_STATIC_BORDER_COLOR(i32),
    D3D12_TEXTURE_ADDRESS_MODE(i32),
    D3D12_TEXTURE_LAYOUT(i32),
    D3D12_UAV_DIMENSION(i32),
    D3D_ROOT_SIGNATURE_VERSION(i32),
);

pub const D3D12_COMMAND_LIST_TYPE_DIRECT: D3D12_COMMAND_LIST_TYPE = D3D12_COMMAND_LIST_TYPE(0i32);
pub const D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE: D3D12_DESCRIPTOR_HEAP_FLAGS = D3D12_DESCRIPTOR_HEAP_FLAGS(1i32);
pub const D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV: D3D12_DESCRIPTOR_HEAP_TYPE = D3D12_DESCRIPTOR_HEAP_TYPE(0i32);
pub const D3D12_DESCRIPTOR_HEAP_TYPE_RTV: D3D12_DESCRIPTOR_HEAP_TYPE = D3D12_DESCRIPTOR_HEAP_TYPE(2i32);
pub const D3D12_DESCRIPTOR_RANGE_TYPE_UAV: D3D12_DESCRIPTOR_RANGE_TYPE = D3D12_DESCRIPTOR_RANGE_TYPE(1i32);
pub const D3D12_FENCE_FLAG_NONE: D3D12_FENCE_FLAGS = D3D12_FENCE_FLAGS(0i32);
pub const D3D12_HEAP_FLAG_NONE: D3D12_HEAP_FLAGS = D3D12_HEAP_FLAGS(0i32);
pub const D3D12_HEAP_TYPE_DEFAULT: D3D12_HEAP_TYPE = D3D12_HEAP_TYPE(1i32);
pub const D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES: u32 = 4294967295u32;
pub const D3D12_RESOURCE_BARRIER_FLAG_NONE: D3D12_RESOURCE_BARRIER_FLAGS = D3D12_RESOURCE_BARRIER_FLAGS(0i32);
pub const D3D12_RESOURCE_BARRIER_TYPE_TRANSITION: D3D12_RESOURCE_BARRIER_TYPE = D3D12_RESOURCE_BARRIER_TYPE(0i32);
pub const D3D12_RESOURCE_DIMENSION_TEXTURE2D: D3D12_RESOURCE_DIMENSION = D3D12_RESOURCE_DIMENSION(3i32);
pub const D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS: D3D12_RESOURCE_FLAGS = D3D12_RESOURCE_FLAGS(4i32);
pub const D3D12_RESOURCE_STATE_COPY_DEST: D3D12_RESOURCE_STATES = D3D12_RESOURCE_STATES(1024i32);
pub const D3D12_RESOURCE_STATE_COPY_SOURCE: D3D12_RESOURCE_STATES = D3D12_RESOURCE_STATES(2048i32);
pub const D3D12_RESOURCE_STATE_PRESENT: D3D12_RESOURCE_STATES = D3D12_RESOURCE_STATES(0i32);
pub const D3D12_RESOURCE_STATE_RENDER_TARGET: D3D12_RESOURCE_STATES = D3D12_RESOURCE_STATES(4i32);
pub const D3D12_RESOURCE_STATE_UNORDERED_ACCESS: D3D12_RESOURCE_STATES = D3D12_RESOURCE_STATES(8i32);
pub const D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: D3D12_ROOT_PARAMETER_TYPE = D3D12_ROOT_PARAMETER_TYPE(0i32);
pub const D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS: D3D12_ROOT_PARAMETER_TYPE = D3D12_ROOT_PARAMETER_TYPE(1i32);
pub const D3D12_ROOT_SIGNATURE_FLAG_NONE: D3D12_ROOT_SIGNATURE_FLAGS = D3D12_ROOT_SIGNATURE_FLAGS(0i32);
pub const D3D12_SHADER_VISIBILITY_ALL: D3D12_SHADER_VISIBILITY = D3D12_SHADER_VISIBILITY(0i32);
pub const D3D12_UAV_DIMENSION_TEXTURE2D: D3D12_UAV_DIMENSION = D3D12_UAV_DIMENSION(4i32);
pub const D3D_ROOT_SIGNATURE_VERSION_1: D3D_ROOT_SIGNATURE_VERSION = D3D_ROOT_SIGNATURE_VERSION(1i32);

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_COMMAND_QUEUE_DESC {
    pub Type: D3D12_COMMAND_LIST_TYPE,
    pub Priority: i32,
    pub Flags: D3D12_COMMAND_QUEUE_FLAGS,
    pub NodeMask: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_DESCRIPTOR_HEAP_DESC {
    pub Type: D3D12_DESCRIPTOR_HEAP_TYPE,
    pub NumDescriptors: u32,
    pub Flags: D3D12_DESCRIPTOR_HEAP_FLAGS,
    pub NodeMask: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_CPU_DESCRIPTOR_HANDLE {
    pub ptr: usize,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_GPU_DESCRIPTOR_HANDLE {
    pub ptr: u64,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_HEAP_PROPERTIES {
    pub Type: D3D12_HEAP_TYPE,
    pub CPUPageProperty: D3D12_CPU_PAGE_PROPERTY,
    pub MemoryPoolPreference: D3D12_MEMORY_POOL,
    pub CreationNodeMask: u32,
    pub VisibleNodeMask: u32,
}

#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_RESOURCE_DESC {
    pub Dimension: D3D12_RESOURCE_DIMENSION,
    pub Alignment: u64,
    pub Width: u64,
    pub Height: u32,
    pub DepthOrArraySize: u16,
    pub MipLevels: u16,
    pub Format: DXGI_FORMAT,
    pub SampleDesc: DXGI_SAMPLE_DESC,
    pub Layout: D3D12_TEXTURE_LAYOUT,
    pub Flags: D3D12_RESOURCE_FLAGS,
}

#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
#[repr(C)]
#[derive(Clone, Copy)]
pub struct D3D12_CLEAR_VALUE {
    pub Format: DXGI_FORMAT,
    pub Anonymous: D3D12_CLEAR_VALUE_0,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub union D3D12_CLEAR_VALUE_0 {
    pub Color: [f32; 4],
}

#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
#[repr(C)]
#[derive(Clone, Copy)]
pub struct D3D12_RENDER_TARGET_VIEW_DESC {
    pub Format: DXGI_FORMAT,
    pub ViewDimension: D3D12_RTV_DIMENSION,
    pub Anonymous: D3D12_RENDER_TARGET_VIEW_DESC_0,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub union D3D12_RENDER_TARGET_VIEW_DESC_0 {
    pub Texture2D: D3D12_TEX2D_RTV,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_TEX2D_RTV {
    pub MipSlice: u32,
    pub PlaneSlice: u32,
}

#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
#[repr(C)]
#[derive(Clone, Copy)]
pub struct D3D12_UNORDERED_ACCESS_VIEW_DESC {
    pub Format: DXGI_FORMAT,
    pub ViewDimension: D3D12_UAV_DIMENSION,
    pub Anonymous: D3D12_UNORDERED_ACCESS_VIEW_DESC_0,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub union D3D12_UNORDERED_ACCESS_VIEW_DESC_0 {
    pub Texture2D: D3D12_TEX2D_UAV,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_TEX2D_UAV {
    pub MipSlice: u32,
    pub PlaneSlice: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_DESCRIPTOR_RANGE {
    pub RangeType: D3D12_DESCRIPTOR_RANGE_TYPE,
    pub NumDescriptors: u32,
    pub BaseShaderRegister: u32,
    pub RegisterSpace: u32,
    pub OffsetInDescriptorsFromTableStart: u32,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct D3D12_ROOT_DESCRIPTOR_TABLE {
    pub NumDescriptorRanges: u32,
    pub pDescriptorRanges: *const D3D12_DESCRIPTOR_RANGE,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct D3D12_ROOT_CONSTANTS {
    pub ShaderRegister: u32,
    pub RegisterSpace: u32,
    pub Num32BitValues: u32,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub struct D3D12_ROOT_PARAMETER {
    pub ParameterType: D3D12_ROOT_PARAMETER_TYPE,
    pub Anonymous: D3D12_ROOT_PARAMETER_0,
    pub ShaderVisibility: D3D12_SHADER_VISIBILITY,
}

#[repr(C)]
#[derive(Clone, Copy)]
pub union D3D12_ROOT_PARAMETER_0 {
    pub DescriptorTable: D3D12_ROOT_DESCRIPTOR_TABLE,
    pub Constants: D3D12_ROOT_CONSTANTS,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq)]
pub struct D3D12_STATIC_SAMPLER_DESC {
    pub Filter: D3D12_FILTER,
    pub AddressU: D3D12_TEXTURE_ADDRESS_MODE,
    pub AddressV: D3D12_TEXTURE_ADDRESS_MODE,
    pub AddressW: D3D12_TEXTURE_ADDRESS_MODE,
    pub MipLODBias: f32,
    pub MaxAnisotropy: u32,
    pub ComparisonFunc: D3D12_COMPARISON_FUNC,
    pub BorderColor: D3D12_STATIC_BORDER_COLOR,
    pub MinLOD: f32,
    pub MaxLOD: f32,
    pub ShaderRegister: u32,
    pub RegisterSpace: u32,
    pub ShaderVisibility: D3D12_SHADER_VISIBILITY,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct D3D12_ROOT_SIGNATURE_DESC {
    pub NumParameters: u32,
    pub pParameters: *const D3D12_ROOT_PARAMETER,
    pub NumStaticSamplers: u32,
    pub pStaticSamplers: *const D3D12_STATIC_SAMPLER_DESC,
    pub Flags: D3D12_ROOT_SIGNATURE_FLAGS,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct D3D12_SHADER_BYTECODE {
    pub pShaderBytecode: *const c_void,
    pub BytecodeLength: usize,
}

#[repr(C)]
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub struct D3D12_CACHED_PIPELINE_STATE {
    pub pCachedBlob: *const c_void,
    pub CachedBlobSizeInBytes: usize,
}

#[repr(C)]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct D3D12_COMPUTE_PIPELINE_STATE_DESC {
    pub pRootSignature: ManuallyDrop<Option<ID3D12RootSignature>>,
    pub CS: D3D12_SHADER_BYTECODE,
    pub NodeMask: u32,
    pub CachedPSO: D3D12_CACHED_PIPELINE_STATE,
    pub Flags: D3D12_PIPELINE_STATE_FLAGS,
}

#[repr(C)]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct D3D12_RESOURCE_TRANSITION_BARRIER {
    pub pResource: ManuallyDrop<Option<ID3D12Resource>>,
    pub Subresource: u32,
    pub StateBefore: D3D12_RESOURCE_STATES,
    pub StateAfter: D3D12_RESOURCE_STATES,
}

#[repr(C)]
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct D3D12_RESOURCE_UAV_BARRIER {
    pub pResource: ManuallyDrop<Option<ID3D12Resource>>,
}

#[repr(C)]
#[derive(Clone)]
pub struct D3D12_RESOURCE_BARRIER {
    pub Type: D3D12_RESOURCE_BARRIER_TYPE,
    pub Flags: D3D12_RESOURCE_BARRIER_FLAGS,
    pub Anonymous: D3D12_RESOURCE_BARRIER_0,
}

#[repr(C)]
pub union D3D12_RESOURCE_BARRIER_0 {
    pub Transition: ManuallyDrop<D3D12_RESOURCE_TRANSITION_BARRIER>,
    pub UAV: ManuallyDrop<D3D12_RESOURCE_UAV_BARRIER>,
}

impl Clone for D3D12_RESOURCE_BARRIER_0 {
    fn clone(&self) -> Self {
        unimplemented!()
    }
}

zeroed_default!(
    D3D12_ROOT_DESCRIPTOR_TABLE,
    D3D12_ROOT_PARAMETER,
    D3D12_ROOT_PARAMETER_0,
    D3D12_ROOT_SIGNATURE_DESC,
    D3D12_SHADER_BYTECODE,
    D3D12_CACHED_PIPELINE_STATE,
    D3D12_COMPUTE_PIPELINE_STATE_DESC,
    D3D12_RESOURCE_BARRIER,
    D3D12_RESOURCE_BARRIER_0,
    D3D12_UNORDERED_ACCESS_VIEW_DESC_0,
);
#[cfg(feature = "Win32_Graphics_Dxgi_Common")]
zeroed_default!(D3D12_UNORDERED_ACCESS_VIEW_DESC);

pub unsafe fn D3D12GetDebugInterface<T>(result__: *mut Option<T>) -> Result<()>
where
    T: Interface,
{
    unimplemented!()
}

#[cfg(feature = "Win32_Graphics_Direct3D")]
pub unsafe fn D3D12CreateDevice<P0, T>(
    padapter: P0,
    minimumfeaturelevel: super::Direct3D::D3D_FEATURE_LEVEL,
    result__: *mut Option<T>,
) -> Result<()>
where
    P0: Param<IUnknown>,
    T: Interface,
{
    unimplemented!()
}

#[cfg(feature = "Win32_Graphics_Direct3D")]
pub unsafe fn D3D12SerializeRootSignature(
    prootsignature: *const D3D12_ROOT_SIGNATURE_DESC,
    version: D3D_ROOT_SIGNATURE_VERSION,
    ppblob: *mut Option<super::Direct3D::ID3DBlob>,
    pperrorblob: Option<*mut Option<super::Direct3D::ID3DBlob>>,
) -> Result<()> {
    unimplemented!()
}

impl ID3D12Debug {
    pub unsafe fn EnableDebugLayer(&self) {
        unimplemented!()
    }
}

impl ID3D12Device {
    pub unsafe fn CreateCommandQueue<T>(&self, pdesc: *const D3D12_COMMAND_QUEUE_DESC) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn CreateCommandAllocator<T>(&self, r#type: D3D12_COMMAND_LIST_TYPE) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn CreateCommandList<P0, P1, T>(
        &self,
        nodemask: u32,
        r#type: D3D12_COMMAND_LIST_TYPE,
        pcommandallocator: P0,
        pinitialstate: P1,
    ) -> Result<T>
    where
        P0: Param<ID3D12CommandAllocator>,
        P1: Param<ID3D12PipelineState>,
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn CreateComputePipelineState<T>(&self, pdesc: *const D3D12_COMPUTE_PIPELINE_STATE_DESC) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn CreateDescriptorHeap<T>(&self, pdescriptorheapdesc: *const D3D12_DESCRIPTOR_HEAP_DESC) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn GetDescriptorHandleIncrementSize(&self, descriptorheaptype: D3D12_DESCRIPTOR_HEAP_TYPE) -> u32 {
        unimplemented!()
    }
    pub unsafe fn CreateRootSignature<T>(&self, nodemask: u32, pblobwithrootsignature: &[u8]) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
    #[cfg(feature = "Win32_Graphics_Dxgi_Common")]
    pub unsafe fn CreateUnorderedAccessView<P0, P1>(
        &self,
        presource: P0,
        pcounterresource: P1,
        pdesc: Option<*const D3D12_UNORDERED_ACCESS_VIEW_DESC>,
        destdescriptor: D3D12_CPU_DESCRIPTOR_HANDLE,
    ) where
        P0: Param<ID3D12Resource>,
        P1: Param<ID3D12Resource>,
    {
        unimplemented!()
    }
    #[cfg(feature = "Win32_Graphics_Dxgi_Common")]
    pub unsafe fn CreateRenderTargetView<P0>(
        &self,
        presource: P0,
        pdesc: Option<*const D3D12_RENDER_TARGET_VIEW_DESC>,
        destdescriptor: D3D12_CPU_DESCRIPTOR_HANDLE,
    ) where
        P0: Param<ID3D12Resource>,
    {
        unimplemented!()
    }
    #[cfg(feature = "Win32_Graphics_Dxgi_Common")]
    pub unsafe fn CreateCommittedResource<T>(
        &self,
        pheapproperties: *const D3D12_HEAP_PROPERTIES,
        heapflags: D3D12_HEAP_FLAGS,
        pdesc: *const D3D12_RESOURCE_DESC,
        initialresourcestate: D3D12_RESOURCE_STATES,
        poptimizedclearvalue: Option<*const D3D12_CLEAR_VALUE>,
        result__: *mut Option<T>,
    ) -> Result<()>
    where
        T: Interface,
    {
        unimplemented!()
    }
    pub unsafe fn CreateFence<T>(&self, initialvalue: u64, flags: D3D12_FENCE_FLAGS) -> Result<T>
    where
        T: Interface,
    {
        unimplemented!()
    }
}

impl ID3D12CommandQueue {
    pub unsafe fn ExecuteCommandLists(&self, ppcommandlists: &[Option<ID3D12CommandList>]) {
        unimplemented!()
    }
    pub unsafe fn Signal<P0>(&self, pfence: P0, value: u64) -> Result<()>
    where
        P0: Param<ID3D12Fence>,
    {
        unimplemented!()
    }
}

impl ID3D12CommandAllocator {
    pub unsafe fn Reset(&self) -> Result<()> {
        unimplemented!()
    }
}

impl ID3D12Fence {
    pub unsafe fn GetCompletedValue(&self) -> u64 {
        unimplemented!()
    }
    #[cfg(feature = "Win32_Foundation")]
    pub unsafe fn SetEventOnCompletion<P0>(&self, value: u64, hevent: P0) -> Result<()>
    where
        P0: Param<crate::Win32::Foundation::HANDLE>,
    {
        unimplemented!()
    }
}

impl ID3D12DescriptorHeap {
    pub unsafe fn GetCPUDescriptorHandleForHeapStart(&self) -> D3D12_CPU_DESCRIPTOR_HANDLE {
        unimplemented!()
    }
    pub unsafe fn GetGPUDescriptorHandleForHeapStart(&self) -> D3D12_GPU_DESCRIPTOR_HANDLE {
        unimplemented!()
    }
}

impl ID3D12GraphicsCommandList {
    pub unsafe fn Close(&self) -> Result<()> {
        unimplemented!()
    }
    pub unsafe fn Reset<P0, P1>(&self, pallocator: P0, pinitialstate: P1) -> Result<()>
    where
        P0: Param<ID3D12CommandAllocator>,
        P1: Param<ID3D12PipelineState>,
    {
        unimplemented!()
    }
    pub unsafe fn Dispatch(&self, threadgroupcountx: u32, threadgroupcounty: u32, threadgroupcountz: u32) {
        unimplemented!()
    }
    pub unsafe fn CopyResource<P0, P1>(&self, pdstresource: P0, psrcresource: P1)
    where
        P0: Param<ID3D12Resource>,
        P1: Param<ID3D12Resource>,
    {
        unimplemented!()
    }
    pub unsafe fn SetPipelineState<P0>(&self, ppipelinestate: P0)
    where
        P0: Param<ID3D12PipelineState>,
    {
        unimplemented!()
    }
    pub unsafe fn ResourceBarrier(&self, pbarriers: &[D3D12_RESOURCE_BARRIER]) {
        unimplemented!()
    }
    pub unsafe fn SetDescriptorHeaps(&self, ppdescriptorheaps: &[Option<ID3D12DescriptorHeap>]) {
        unimplemented!()
    }
    pub unsafe fn SetComputeRootSignature<P0>(&self, prootsignature: P0)
    where
        P0: Param<ID3D12RootSignature>,
    {
        unimplemented!()
    }
    pub unsafe fn SetComputeRoot32BitConstants(
        &self,
        rootparameterindex: u32,
        num32bitvaluestoset: u32,
        psrcdata: *const c_void,
        destoffsetin32bitvalues: u32,
    ) {
        unimplemented!()
    }
    pub unsafe fn SetComputeRootDescriptorTable(
        &self,
        rootparameterindex: u32,
        basedescriptor: D3D12_GPU_DESCRIPTOR_HANDLE,
    ) {
        unimplemented!()
    }
    #[cfg(feature = "Win32_Foundation")]
    pub unsafe fn ClearRenderTargetView(
        &self,
        rendertargetview: D3D12_CPU_DESCRIPTOR_HANDLE,
        colorrgba: &[f32; 4],
        prects: Option<&[crate::Win32::Foundation::RECT]>,
    ) {
        unimplemented!()
    }
}
