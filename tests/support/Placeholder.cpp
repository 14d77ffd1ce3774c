namespace vorn_testsupport_placeholder {}
