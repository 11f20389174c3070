// Compiled into the converter's module (emscripten --pre-js): the WebAssembly embedded in the
// script is decoded here and instantiated from memory, so that starting the module requests
// nothing (not even its own data: address).
Module['instantiateWasm'] = function (imports, receiveInstance) {
  WebAssembly.instantiate(getBinary(wasmBinaryFile), imports).then(
    function (result) { receiveInstance(result.instance, result.module); },
    function (error) { if (Module['onStartFailed']) Module['onStartFailed'](error); });
  return {};
};
