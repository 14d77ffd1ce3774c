#include "result_screens/VornDPConsultaPersonalizada_U.h"

#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnAction.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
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
               .requerido = true},
              {.alias = "pNomeMenu",
               .caption = "Nome no Menu",
               .hint = "Com este nome a consulta fica no menu Consultas Personalizadas (Salvar no Menu)",
               .tipo = fw::TipoItemParam::Texto}},
    .resultados =
        {{.nome = kResultadoConsultaPersonalizada,
          .campos = {{.nome = "C1", .tipo = fw::TipoCampo::String, .tamanho = 100, .caption = " "}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas\\20 Consultas Personalizadas", .caption = "Gerador de Consultas"}},
};

constexpr const char* kTabelaConsultaMenu = "CONSULTAPERSONALIZADAMENU";
constexpr std::size_t kTamanhoNomeConsultaMenu = 60;

} // namespace

TVornDPConsultaPersonalizada::TVornDPConsultaPersonalizada(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclConsultaPersonalizada) {
    AddAction(kAcaoSalvarNoMenu, "Salvar no Menu", [this](fw::TnAction&) {
        SalvarNoMenu();
    }).SetHint("Guarda a consulta no menu Consultas Personalizadas, com o nome informado");
    PublicarAcaoPainel(kAcaoSalvarNoMenu);
}

int TVornDPConsultaPersonalizada::Empresa() {
    const auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    int empresa = 0;
    const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), empresa);
    if (ec != std::errc{} || p != texto.data() + texto.size() || empresa == 0)
        throw fw::EnParam("pCodigoEmpresa", "Informe a empresa da consulta.");
    GetSessao().ExigirEmpresa(empresa);
    return empresa;
}

TComandoConsultaPersonalizada TVornDPConsultaPersonalizada::Comando(int empresa) {
    nlohmann::json definicao;
    try {
        definicao = nlohmann::json::parse(Param("pDefinicao").GetAsString());
    } catch (const nlohmann::json::exception&) {
        throw fw::EnParam("pDefinicao", "A definição da consulta não é válida.");
    }
    return TVornConstrutorConsultaPersonalizada::Construir(definicao, empresa);
}

// The definition is checked as a run checks it, so that the menu never offers a query that cannot run; the
// user's query of the same name is replaced.
void TVornDPConsultaPersonalizada::SalvarNoMenu() {
    const auto nome = fw::Trim(Param("pNomeMenu").GetAsString());
    if (nome.empty()) throw fw::EnParam("pNomeMenu", "Informe o nome da consulta no menu.");
    if (fw::ComprimentoUTF8(nome) > kTamanhoNomeConsultaMenu)
        throw fw::EnParam("pNomeMenu", fmt::format("O nome no menu tem no máximo {} caracteres.",
                                                   kTamanhoNomeConsultaMenu));
    Comando(Empresa());
    const auto definicao = Param("pDefinicao").GetAsString();
    auto& sessao = GetSessao();
    const auto usuario = sessao.GetUsuario().codigo;
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    const fw::Valores chave{fw::Variant(usuario), fw::Variant(nome)};
    const auto existente = sessao.SQL().PegarValorCampo(
        kTabelaConsultaMenu, "CODIGOCONSULTA", "CODIGOUSUARIO = :pUsuario AND CAPTION = :pCaption", chave);
    if (existente.IsNull()) {
        const auto codigo = sessao.SQL().PegarProximoCodigo(kTabelaConsultaMenu, "CODIGOCONSULTA");
        con.ExecuteDirect(
            "INSERT INTO CONSULTAPERSONALIZADAMENU (CODIGOCONSULTA, CODIGOUSUARIO, CAPTION, "
            "DEFINICAO, DATAHORAALTERACAO) VALUES (:pCodigo, :pUsuario, :pCaption, :pDefinicao, "
            ":pAgora)",
            {fw::Variant(codigo), fw::Variant(usuario), fw::Variant(nome), fw::Variant(definicao),
             fw::Variant(fw::DataHora::Agora())});
    } else {
        con.ExecuteDirect("UPDATE CONSULTAPERSONALIZADAMENU SET DEFINICAO = :pDefinicao, DATAHORAALTERACAO = "
                          ":pAgora WHERE CODIGOCONSULTA = :pCodigo",
                          {fw::Variant(definicao), fw::Variant(fw::DataHora::Agora()), existente});
    }
    transacao.Confirmar();
    fw::nShowMessage(fmt::format("Consulta \"{}\" salva no menu Consultas Personalizadas.", nome));
}

std::string TVornDPConsultaPersonalizada::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

void TVornDPConsultaPersonalizada::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    const auto comando = Comando(Empresa());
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
