#include "company_chart/VornDMOrigemLctoCtb_U.h"

#include "company_chart/MensagensRegistrosPlano.h"
#include "framework/data/UsosReferencia.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kCodigoOrigemDMOrigemLctoCtb = "CODIGOORIGLCTOCTB";
// The key the uses of an origin are registered under: not the dictionary type, whose link fields would then
// have to name a stored origin (the system's letter origins are no rows of their own).
constexpr const char* kUsoDMOrigemLctoCtb = "ORIGEMLCTOCTB";

const fw::DeclaracaoTela kDeclDMOrigemLctoCtb{
    .tabela = "ORIGEMLCTOCTB",
    .caption = "Origem de Lançamento",
    .chave = "CODIGOORIGLCTOCTB",
    .campos = {{.nome = "CODIGOORIGLCTOCTB", .coluna = fw::ColunaTexto(2), .required = true},
               {.nome = "DESCRORIGLCTOCTB",
                .coluna = fw::ColunaTexto(100),
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .hint = "Informe uma descrição que identifica a origem dos "
                                                          "lançamentos contábeis",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}}},
    .classeConsulta = "TVornDCOrigemLctoCtb",
    .menus = {{.categoria = "10 Cadastros",
               .caption = "Origem de Lançamento",
               .ordem = 70,
               .separador = true,
               .atalho = "Ctrl+Shift+G"}},
};

} // namespace

bool TVornDMOrigemLctoCtb::EhOrigemUsuario(std::string_view codigo) {
    return codigo.size() == 2 &&
           std::all_of(codigo.begin(), codigo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void TVornDMOrigemLctoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::DepoisDoEvento(CDS(), fw::Evento::BeforeDelete, [this] { ChecarExclusao(); });
}

void TVornDMOrigemLctoCtb::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto codigo = CDS().FieldByName(kCodigoOrigemDMOrigemLctoCtb).AsString();
    // Digits of another length are a short code; anything else (a sign, a blank, a letter) is no user origin.
    const bool digitos = !codigo.empty() && std::all_of(codigo.begin(), codigo.end(),
                                                        [](char c) { return c >= '0' && c <= '9'; });
    if (!digitos)
        throw fw::EnField(kCodigoOrigemDMOrigemLctoCtb, std::string(msg::VornSCodigoOrigemUsuarioInvalido));
    if (!EhOrigemUsuario(codigo))
        throw fw::EnField(kCodigoOrigemDMOrigemLctoCtb,
                          std::string(msg::VornSCodigoOrigemUsuarioTamInvalido));
}

void TVornDMOrigemLctoCtb::ChecarExclusao() {
    const auto& campo = CDS().FieldByName(kCodigoOrigemDMOrigemLctoCtb);
    if (!EhOrigemUsuario(campo.AsString()))
        throw fw::EnField(kCodigoOrigemDMOrigemLctoCtb, std::string(msg::VornSNaoApagarOrigemMorvane));
    if (const auto uso = fw::AcharUso(GetSessao().GetConexao(), kUsoDMOrigemLctoCtb, {campo.Value()}))
        throw fw::EnField(kCodigoOrigemDMOrigemLctoCtb, fw::MensagemUso(*uso));
}

void TVornDMOrigemLctoCtb::SincroDeletar(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroDeletar(alteracao);
    // Again inside the saving transaction: an entry saved since the row was chosen keeps its origin.
    const auto codigo = Provider().PegarValorDelta(alteracao, kCodigoOrigemDMOrigemLctoCtb, true);
    try {
        fw::LiberarReferencia(GetSessao().GetConexao(), kUsoDMOrigemLctoCtb, {codigo});
    } catch (const fw::EReferenciaEmUso& e) {
        throw fw::EnField(kCodigoOrigemDMOrigemLctoCtb, e.what());
    }
}

// The entries module owns LCTOCTB; the origin register is the one that asks.
static const fw::RegistrarUso usoLctoCtbDMOrigemLctoCtb{{.tipo = kUsoDMOrigemLctoCtb,
                                                         .tabela = "LCTOCTB",
                                                         .colunas = "CODIGOORIGLCTOCTB",
                                                         .descricao = "lançamentos contábeis"}};

static const fw::RegistrarCadastro<TVornDMOrigemLctoCtb> regDMOrigemLctoCtb{"TVornDMOrigemLctoCtb",
                                                                            kDeclDMOrigemLctoCtb};

} // namespace vorn
