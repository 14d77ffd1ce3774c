#include "result_screens/VornDPConsultaPersonalizada_U.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "result_screens/VornConstrutorConsultaPersonalizada_U.h"

#include <fmt/format.h>

#include <charconv>

namespace vorn {
namespace {

constexpr const char* kClasseConsultaPersonalizada = "TVornDPConsultaPersonalizada";
constexpr const char* kResultadoConsultaPersonalizada = "nClientDataSet";
// A query that runs longer than this is stopped (PostgreSQL).
constexpr int kTempoLimiteMsConsultaPersonalizada = 60000;

const fw::DeclaracaoProcesso kDeclConsultaPersonalizada{
    .caption = "Gerador de Consultas",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              {.alias = "pDefinicao",
               .caption = "Definição da Consulta",
               .hint = "Tabelas, colunas e condições escolhidas para a consulta",
               .tipo = fw::TipoItemParam::Memo,
               .requerido = true}},
    .resultados =
        {{.nome = kResultadoConsultaPersonalizada,
          .campos = {{.nome = "C1", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = " "}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas\\20 Consultas Personalizadas", .caption = "Gerador de Consultas"}},
};

} // namespace

TVornDPConsultaPersonalizada::TVornDPConsultaPersonalizada(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclConsultaPersonalizada) {}

std::string TVornDPConsultaPersonalizada::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPConsultaPersonalizada::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    const auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    int empresa = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), empresa);
    if (ec != std::errc{} || p != texto.data() + texto.size() || empresa == 0)
        throw fw::EnParam("pCodigoEmpresa", "Informe a empresa da consulta.");
    sessao.ExigirEmpresa(empresa);
    nlohmann::json definicao;
    try {
        definicao = nlohmann::json::parse(Param("pDefinicao").GetAsString());
    } catch (const nlohmann::json::exception&) {
        throw fw::EnParam("pDefinicao", "A definição da consulta não é válida.");
    }
    const auto comando = TVornConstrutorConsultaPersonalizada::Construir(definicao, empresa);
    auto& con = sessao.GetConexao();
    auto& ds = Resultado(kResultadoConsultaPersonalizada);
    ds.Close();
    ds.RemoverCampos();
    con.StartTransactionRO();
    try {
        if (con.GetDialeto() == fw::Dialeto::PostgreSQL)
            con.ExecuteDirect(
                fmt::format("SET LOCAL statement_timeout = {}", kTempoLimiteMsConsultaPersonalizada));
        ds.Abrir(con, fmt::format("{} limit {}", comando.sql, kLimiteLinhas + 1), comando.valores);
        con.CommitRO();
    } catch (...) {
        con.RollBack();
        throw;
    }
    std::size_t i = 0;
    for (auto& campo : ds.Fields())
        if (i < comando.captions.size()) campo.SetDisplayLabel(comando.captions[i++]);
    if (static_cast<std::size_t>(ds.RecordCount()) > kLimiteLinhas) {
        ds.Last();
        ds.Delete();
        Msg(fw::TipoMensagem::Aviso,
            fmt::format("A consulta foi limitada às primeiras {} linhas.", kLimiteLinhas));
    }
    ds.First();
    if (ds.IsEmpty()) Msg(fw::TipoMensagem::Informacao2, "Nenhum registro foi encontrado.");
}

static const fw::RegistrarClasse<TVornDPConsultaPersonalizada> regDPConsultaPersonalizada{
    kClasseConsultaPersonalizada, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclConsultaPersonalizada, kClasseConsultaPersonalizada)};

} // namespace vorn
