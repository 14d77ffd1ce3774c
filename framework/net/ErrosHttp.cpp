/*
 * Builds an HTTP failure, handing the message to ENError and moving the remaining details into its
 * own fields.
 */
#include "framework/net/ErrosHttp.h"

namespace fw {

EHttp::EHttp(const std::string& mensagem, std::string url, int status, std::filesystem::path arquivo,
             std::string motivo)
    : ENError(mensagem), url_(std::move(url)), status_(status), arquivo_(std::move(arquivo)),
      motivo_(std::move(motivo)) {}

} // namespace fw
