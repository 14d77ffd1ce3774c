#include "tests/support/ClienteWeb.h"

#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace fw::teste {
namespace {

RespostaWebTeste Converter(const httplib::Result& r) {
    RespostaWebTeste resposta;
    if (!r) return resposta;
    resposta.status = r->status;
    resposta.corpo = r->body;
    for (const auto& [nome, valor] : r->headers)
        resposta.cabecalhos.emplace(nome, valor);
    if (r->get_header_value("Content-Type").starts_with("application/json"))
        resposta.json = nlohmann::json::parse(r->body, nullptr, false);
    return resposta;
}

} // namespace

ClienteWeb::ClienteWeb(int porta) : porta_(porta) {}

RespostaWebTeste ClienteWeb::Enviar(const std::string& metodo, const std::string& caminho,
                                    const std::string& corpo, const std::string& tipo) {
    httplib::Client cliente("127.0.0.1", porta_);
    cliente.set_read_timeout(120, 0);
    httplib::Headers cabecalhos;
    if (!cookie.empty()) cabecalhos.emplace("Cookie", cookie);
    if (!csrf.empty()) cabecalhos.emplace("X-CSRF-Token", csrf);
    const char* t = tipo.c_str();
    if (metodo == "GET") return Converter(cliente.Get(caminho.c_str(), cabecalhos));
    if (metodo == "POST") return Converter(cliente.Post(caminho.c_str(), cabecalhos, corpo, t));
    if (metodo == "PUT") return Converter(cliente.Put(caminho.c_str(), cabecalhos, corpo, t));
    if (metodo == "PATCH") return Converter(cliente.Patch(caminho.c_str(), cabecalhos, corpo, t));
    if (metodo == "DELETE") return Converter(cliente.Delete(caminho.c_str(), cabecalhos, corpo, t));
    throw std::invalid_argument("método não suportado: " + metodo);
}

RespostaWebTeste ClienteWeb::Get(const std::string& caminho) {
    return Enviar("GET", caminho, "");
}

RespostaWebTeste ClienteWeb::Post(const std::string& caminho, const nlohmann::json& corpo) {
    return Enviar("POST", caminho, corpo.dump());
}

RespostaWebTeste ClienteWeb::Put(const std::string& caminho, const nlohmann::json& corpo) {
    return Enviar("PUT", caminho, corpo.dump());
}

std::string ClienteWeb::RodarAteConcluir(const std::string& classe, const nlohmann::json& params) {
    return AguardarJob(Post("/api/processes/" + classe + "/run", {{"params", params}}), classe);
}

std::string ClienteWeb::AguardarJob(const RespostaWebTeste& inicio, const std::string& nome) {
    EXPECT_EQ(inicio.status, 202) << inicio.corpo;
    const auto id = inicio.json.value("job", std::string());
    for (int i = 0; i < 1000; ++i) {
        const auto resumo = Get("/api/jobs/" + id);
        const auto estado = resumo.json.value("estado", std::string());
        if (estado == "concluido") return id;
        if (estado == "falhou" || estado == "cancelado" || resumo.status != 200) {
            ADD_FAILURE() << resumo.corpo;
            return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << nome << " did not end";
    return id;
}

RespostaWebTeste ClienteWeb::Delete(const std::string& caminho) {
    return Enviar("DELETE", caminho, "");
}

RespostaWebTeste ClienteWeb::Login(const std::string& login, const std::string& senha) {
    auto r = Post("/api/login", {{"login", login}, {"senha", senha}});
    if (r.status != 200) return r;
    const auto it = r.cabecalhos.find("Set-Cookie");
    if (it != r.cabecalhos.end()) cookie = it->second.substr(0, it->second.find(';'));
    csrf = r.json.value("csrf", "");
    return r;
}

ServidorWebTeste::ServidorWebTeste(web::OpcoesServidorWeb opcoes)
    : banco_(comEsquema, PreparoDemoIrmaos()), senhaAdministrador_(SenhasDemoIrmaos().administrador),
      senhaContador_(SenhasDemoIrmaos().contador) {
    opcoes.urlBanco = banco_.Url();
    opcoes.porta = 0;
    servidor_ = std::make_unique<web::ServidorWeb>(std::move(opcoes));
    porta_ = servidor_->Iniciar();
}

ServidorWebTeste::~ServidorWebTeste() {
    servidor_.reset();
}

ClienteWeb ServidorWebTeste::ClienteAdministrador() {
    ClienteWeb cliente(porta_);
    const auto r = cliente.Login("admin", senhaAdministrador_);
    if (r.status != 200) throw std::runtime_error("login do administrador falhou: " + r.corpo);
    return cliente;
}

} // namespace fw::teste
