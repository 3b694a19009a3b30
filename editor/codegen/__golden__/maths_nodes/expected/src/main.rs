// Built with Volmar

use raw_window_handle::{HasWindowHandle, RawWindowHandle};

use std::mem::ManuallyDrop;

use std::time::Instant;

use winit::application::ApplicationHandler;
use winit::event::WindowEvent;
use winit::event_loop::{ActiveEventLoop, ControlFlow, EventLoop};
use winit::window::{Window, WindowId};

use windows::core::Interface;
use windows::Win32::Foundation::{CloseHandle, HANDLE};
use windows::Win32::Graphics::Direct3D::{ID3DBlob, D3D_FEATURE_LEVEL_12_0};
use windows::Win32::Graphics::Direct3D12::*;
use windows::Win32::Graphics::Dxgi::Common::*;
use windows::Win32::Graphics::Dxgi::*;
use windows::Win32::System::Threading::{CreateEventW, WaitForSingleObject, INFINITE};

const WIDTH: u32 = 800;
const HEIGHT: u32 = 600;
const FRAME_COUNT: u32 = 2;

const MATHS_SHADER: &[u8] = include_bytes!(concat!(env!("OUT_DIR"), "/maths.cso"));

fn main() {
    let event_loop = EventLoop::new().unwrap();
    event_loop.set_control_flow(ControlFlow::Poll);
    let mut app = App::default();
    event_loop.run_app(&mut app).unwrap();
}

// Fields drop in order: the renderer, whose swap chain presents into the window, goes first.
#[derive(Default)]
struct App {
    renderer: Option<Renderer>,
    window: Option<Window>,
}

impl ApplicationHandler for App {
    fn resumed(&mut self, event_loop: &ActiveEventLoop) {
        let attributes = Window::default_attributes()
            .with_title("Maths Nodes")
            // Pixels, as the swap chain has: a logical size would be scaled up with the display.
            .with_inner_size(winit::dpi::PhysicalSize::new(WIDTH, HEIGHT))
            .with_resizable(false);
        let window = event_loop.create_window(attributes).unwrap();
        let hwnd = match window.window_handle().map(|handle| handle.as_raw()) {
            Ok(RawWindowHandle::Win32(handle)) => windows::Win32::Foundation::HWND(handle.hwnd.get() as _),
            _ => panic!("Unsupported platform"),
        };
        self.renderer = Some(Renderer::new(hwnd).expect("Failed to create renderer"));
        self.window = Some(window);
    }

    fn window_event(&mut self, event_loop: &ActiveEventLoop, _window_id: WindowId, event: WindowEvent) {
        match event {
            WindowEvent::CloseRequested => event_loop.exit(),
            WindowEvent::KeyboardInput { event, .. }
                if event.physical_key
                    == winit::keyboard::PhysicalKey::Code(winit::keyboard::KeyCode::Escape) =>
            {
                event_loop.exit()
            }
            // Window pixels are the output's pixels: the window has the output's size and cannot resize.
            WindowEvent::CursorMoved { position, .. } => {
                if let Some(renderer) = self.renderer.as_mut() {
                    renderer.mouse = [position.x as f32, position.y as f32];
                }
            }
            WindowEvent::RedrawRequested => {
                if let Some(renderer) = self.renderer.as_mut() {
                    renderer.render().expect("Render failed");
                }
                // Render again as soon as possible; presentation paces the frames.
                if let Some(window) = self.window.as_ref() {
                    window.request_redraw();
                }
            }
            _ => {}
        }
    }
}

struct Renderer {
    #[allow(dead_code)]
    device: ID3D12Device,
    command_queue: ID3D12CommandQueue,
    swap_chain: IDXGISwapChain3,
    // Read by the clear pass only.
    #[allow(dead_code)]
    rtv_heap: ID3D12DescriptorHeap,
    #[allow(dead_code)]
    rtv_descriptor_size: u32,
    render_targets: [ID3D12Resource; 2],
    command_allocators: [ID3D12CommandAllocator; 2],
    command_list: ID3D12GraphicsCommandList,
    fence: ID3D12Fence,
    fence_values: [u64; 2],
    fence_event: HANDLE,
    frame_index: u32,
    compute_pipeline: ID3D12PipelineState,
    root_signature: ID3D12RootSignature,
    output_texture: ID3D12Resource,
    srv_uav_heap: ID3D12DescriptorHeap,
    // The frame's inputs: time from a monotonic clock, frames counted, the pointer as last seen.
    start: Instant,
    frame_number: u32,
    mouse: [f32; 2],
}

impl Renderer {
    fn new(hwnd: windows::Win32::Foundation::HWND) -> windows::core::Result<Self> {
        unsafe {
            #[cfg(debug_assertions)]
            {
                let mut debug: Option<ID3D12Debug> = None;
                if D3D12GetDebugInterface(&mut debug).is_ok() {
                    if let Some(debug) = debug {
                        debug.EnableDebugLayer();
                    }
                }
            }

            let mut device: Option<ID3D12Device> = None;
            D3D12CreateDevice(None, D3D_FEATURE_LEVEL_12_0, &mut device)?;
            let device = device.unwrap();

            let command_queue: ID3D12CommandQueue = device.CreateCommandQueue(&D3D12_COMMAND_QUEUE_DESC {
                Type: D3D12_COMMAND_LIST_TYPE_DIRECT,
                ..Default::default()
            })?;

            // No factory flags.
            let factory: IDXGIFactory4 = CreateDXGIFactory2(Default::default())?;
            let swap_chain_desc = DXGI_SWAP_CHAIN_DESC1 {
                BufferCount: FRAME_COUNT,
                Width: WIDTH,
                Height: HEIGHT,
                Format: DXGI_FORMAT_R8G8B8A8_UNORM,
                BufferUsage: DXGI_USAGE_RENDER_TARGET_OUTPUT,
                SwapEffect: DXGI_SWAP_EFFECT_FLIP_DISCARD,
                SampleDesc: DXGI_SAMPLE_DESC { Count: 1, Quality: 0 },
                ..Default::default()
            };
            let swap_chain: IDXGISwapChain3 = factory
                .CreateSwapChainForHwnd(&command_queue, hwnd, &swap_chain_desc, None, None)?
                .cast()?;
            factory.MakeWindowAssociation(hwnd, DXGI_MWA_NO_ALT_ENTER)?;

            let rtv_heap: ID3D12DescriptorHeap = device.CreateDescriptorHeap(&D3D12_DESCRIPTOR_HEAP_DESC {
                NumDescriptors: FRAME_COUNT,
                Type: D3D12_DESCRIPTOR_HEAP_TYPE_RTV,
                ..Default::default()
            })?;
            let rtv_descriptor_size = device.GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
            let mut rtv_handle = rtv_heap.GetCPUDescriptorHandleForHeapStart();
            let mut render_target_at = |index: u32| -> ID3D12Resource {
                let buffer: ID3D12Resource = swap_chain.GetBuffer(index).unwrap();
                device.CreateRenderTargetView(&buffer, None, rtv_handle);
                rtv_handle.ptr += rtv_descriptor_size as usize;
                buffer
            };
            let render_targets = [render_target_at(0), render_target_at(1)];

            let command_allocators: [ID3D12CommandAllocator; 2] = [
                device.CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT).unwrap(),
                device.CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT).unwrap(),
            ];
            let command_list: ID3D12GraphicsCommandList =
                device.CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, &command_allocators[0], None)?;
            command_list.Close()?;

            let fence: ID3D12Fence = device.CreateFence(0, D3D12_FENCE_FLAG_NONE)?;
            let fence_event = CreateEventW(None, false, false, windows::core::PCWSTR::null())?;

            let srv_uav_heap: ID3D12DescriptorHeap = device.CreateDescriptorHeap(&D3D12_DESCRIPTOR_HEAP_DESC {
                Type: D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV,
                NumDescriptors: 1,
                Flags: D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE,
                NodeMask: 0,
            })?;

            let mut output_texture: Option<ID3D12Resource> = None;
            device.CreateCommittedResource(
                &D3D12_HEAP_PROPERTIES {
                    Type: D3D12_HEAP_TYPE_DEFAULT,
                    ..Default::default()
                },
                D3D12_HEAP_FLAG_NONE,
                &D3D12_RESOURCE_DESC {
                    Dimension: D3D12_RESOURCE_DIMENSION_TEXTURE2D,
                    Width: WIDTH as u64,
                    Height: HEIGHT,
                    DepthOrArraySize: 1,
                    MipLevels: 1,
                    Format: DXGI_FORMAT_R8G8B8A8_UNORM,
                    SampleDesc: DXGI_SAMPLE_DESC { Count: 1, Quality: 0 },
                    Flags: D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS,
                    ..Default::default()
                },
                D3D12_RESOURCE_STATE_UNORDERED_ACCESS,
                None,
                &mut output_texture,
            )?;
            let output_texture = output_texture.unwrap();

            let uav_desc = D3D12_UNORDERED_ACCESS_VIEW_DESC {
                Format: DXGI_FORMAT_R8G8B8A8_UNORM,
                ViewDimension: D3D12_UAV_DIMENSION_TEXTURE2D,
                ..Default::default()
            };
            device.CreateUnorderedAccessView(
                &output_texture,
                None,
                Some(&uav_desc),
                srv_uav_heap.GetCPUDescriptorHandleForHeapStart(),
            );

            let ranges = [D3D12_DESCRIPTOR_RANGE {
                RangeType: D3D12_DESCRIPTOR_RANGE_TYPE_UAV,
                NumDescriptors: 1,
                BaseShaderRegister: 0,
                ..Default::default()
            }];
            let parameters = [D3D12_ROOT_PARAMETER {
                ParameterType: D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE,
                Anonymous: D3D12_ROOT_PARAMETER_0 {
                    DescriptorTable: D3D12_ROOT_DESCRIPTOR_TABLE {
                        NumDescriptorRanges: ranges.len() as u32,
                        pDescriptorRanges: ranges.as_ptr(),
                    },
                },
                ShaderVisibility: D3D12_SHADER_VISIBILITY_ALL,
            },
            // The frame's inputs: 4 32-bit constants the shader reads at b0.
            D3D12_ROOT_PARAMETER {
                ParameterType: D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS,
                Anonymous: D3D12_ROOT_PARAMETER_0 {
                    Constants: D3D12_ROOT_CONSTANTS {
                        ShaderRegister: 0,
                        RegisterSpace: 0,
                        Num32BitValues: 4,
                    },
                },
                ShaderVisibility: D3D12_SHADER_VISIBILITY_ALL,
            }];
            let root_signature_desc = D3D12_ROOT_SIGNATURE_DESC {
                NumParameters: parameters.len() as u32,
                pParameters: parameters.as_ptr(),
                Flags: D3D12_ROOT_SIGNATURE_FLAG_NONE,
                ..Default::default()
            };
            let mut signature: Option<ID3DBlob> = None;
            D3D12SerializeRootSignature(&root_signature_desc, D3D_ROOT_SIGNATURE_VERSION_1, &mut signature, None)?;
            let signature = signature.unwrap();
            let root_signature: ID3D12RootSignature = device.CreateRootSignature(
                0,
                std::slice::from_raw_parts(signature.GetBufferPointer() as *const u8, signature.GetBufferSize()),
            )?;

            let compute_pipeline: ID3D12PipelineState =
                device.CreateComputePipelineState(&D3D12_COMPUTE_PIPELINE_STATE_DESC {
                    pRootSignature: std::mem::transmute_copy(&root_signature),
                    CS: D3D12_SHADER_BYTECODE {
                        pShaderBytecode: MATHS_SHADER.as_ptr() as *const _,
                        BytecodeLength: MATHS_SHADER.len(),
                    },
                    ..Default::default()
                })?;

            let frame_index = swap_chain.GetCurrentBackBufferIndex();

            Ok(Self {
                device,
                command_queue,
                swap_chain,
                rtv_heap,
                rtv_descriptor_size,
                render_targets,
                command_allocators,
                command_list,
                fence,
                fence_values: [0, 0],
                fence_event,
                frame_index,
                compute_pipeline,
                root_signature,
                output_texture,
                srv_uav_heap,
                start: Instant::now(),
                frame_number: 0,
                mouse: [0.0, 0.0],
            })
        }
    }

    fn render(&mut self) -> windows::core::Result<()> {
        let frame = self.frame_index as usize;
        unsafe {
            if self.fence.GetCompletedValue() < self.fence_values[frame] {
                self.fence.SetEventOnCompletion(self.fence_values[frame], self.fence_event)?;
                WaitForSingleObject(self.fence_event, INFINITE);
            }

            let allocator = &self.command_allocators[frame];
            allocator.Reset()?;
            self.command_list.Reset(allocator, None)?;
            let back_buffer = &self.render_targets[frame];

            self.command_list.SetPipelineState(&self.compute_pipeline);
            self.command_list.SetComputeRootSignature(&self.root_signature);
            self.command_list.SetDescriptorHeaps(&[Some(self.srv_uav_heap.clone())]);
            self.command_list
                .SetComputeRootDescriptorTable(0, self.srv_uav_heap.GetGPUDescriptorHandleForHeapStart());
            // The frame's inputs, in the shader's order: seconds since start, frame number, pointer x and y.
            let frame_inputs: [u32; 4] = [
                self.start.elapsed().as_secs_f32().to_bits(),
                self.frame_number,
                self.mouse[0].to_bits(),
                self.mouse[1].to_bits(),
            ];
            self.command_list
                .SetComputeRoot32BitConstants(1, 4, frame_inputs.as_ptr() as *const _, 0);
            self.frame_number = self.frame_number.wrapping_add(1);
            // One thread per pixel in 8 x 8 groups; the shader skips threads past the edge.
            self.command_list.Dispatch((WIDTH + 7) / 8, (HEIGHT + 7) / 8, 1);

            self.command_list.ResourceBarrier(&[transition_barrier(
                &self.output_texture,
                D3D12_RESOURCE_STATE_UNORDERED_ACCESS,
                D3D12_RESOURCE_STATE_COPY_SOURCE,
            )]);
            self.command_list.ResourceBarrier(&[transition_barrier(
                back_buffer,
                D3D12_RESOURCE_STATE_PRESENT,
                D3D12_RESOURCE_STATE_COPY_DEST,
            )]);
            self.command_list.CopyResource(back_buffer, &self.output_texture);
            self.command_list.ResourceBarrier(&[transition_barrier(
                back_buffer,
                D3D12_RESOURCE_STATE_COPY_DEST,
                D3D12_RESOURCE_STATE_PRESENT,
            )]);
            self.command_list.ResourceBarrier(&[transition_barrier(
                &self.output_texture,
                D3D12_RESOURCE_STATE_COPY_SOURCE,
                D3D12_RESOURCE_STATE_UNORDERED_ACCESS,
            )]);

            self.command_list.Close()?;
            let command_lists = [Some(self.command_list.cast::<ID3D12CommandList>()?)];
            self.command_queue.ExecuteCommandLists(&command_lists);
            self.swap_chain.Present(1, Default::default()).ok()?;

            // Fence values rise across both frames, so reaching this frame's value means every
            // earlier submission, this frame's included, has finished with its allocator.
            let fence_value = self.fence_values[0].max(self.fence_values[1]) + 1;
            self.command_queue.Signal(&self.fence, fence_value)?;
            self.fence_values[frame] = fence_value;
            self.frame_index = self.swap_chain.GetCurrentBackBufferIndex();
        }
        Ok(())
    }
}

impl Drop for Renderer {
    fn drop(&mut self) {
        // The GPU may still be using the last frames' command lists and resources: wait for all
        // of it before they are released. A render that failed may have submitted work without
        // a signal after it, so signal a value past every one used so far.
        let fence_value = self.fence_values[0].max(self.fence_values[1]) + 1;
        unsafe {
            if self.command_queue.Signal(&self.fence, fence_value).is_ok()
                && self.fence.SetEventOnCompletion(fence_value, self.fence_event).is_ok()
            {
                WaitForSingleObject(self.fence_event, INFINITE);
            }
            let _ = CloseHandle(self.fence_event);
        }
    }
}

/// A transition of all subresources. The barrier borrows the resource without touching its
/// reference count.
fn transition_barrier(
    resource: &ID3D12Resource,
    before: D3D12_RESOURCE_STATES,
    after: D3D12_RESOURCE_STATES,
) -> D3D12_RESOURCE_BARRIER {
    D3D12_RESOURCE_BARRIER {
        Type: D3D12_RESOURCE_BARRIER_TYPE_TRANSITION,
        Flags: D3D12_RESOURCE_BARRIER_FLAG_NONE,
        Anonymous: D3D12_RESOURCE_BARRIER_0 {
            Transition: ManuallyDrop::new(D3D12_RESOURCE_TRANSITION_BARRIER {
                pResource: unsafe { std::mem::transmute_copy(resource) },
                StateBefore: before,
                StateAfter: after,
                Subresource: D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES,
            }),
        },
    }
}
