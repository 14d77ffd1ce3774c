/*
 * Copies the activity rows of an origin account to every chart account matched by an interval
 * text. ValidarDado checks that text, then ExecutarProcesso hands the work to DuplicarAtividades
 * and turns its counters or its exception into messages. The origin rows and the accounts that
 * already have activities are read into memory before the first write, so the deletes of replace
 * mode cannot change what is being copied. Validation and both lookups build their condition
 * through one helper and so read the text the same way.
 */
#include "core/entry_utilities/registers/VornDPDuplicarAtividades_U.h"

#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <set>
#include <vector>

namespace vorn {
namespace {

using fw::TipoItemParam;
using fw::Variant;

constexpr const char* kClasseDPDuplicarAtividades = "TVornDPDuplicarAtividades";
constexpr const char* kParamEmpresaDuplicarAtiv = "pCodigoEmpresa";
constexpr const char* kParamOrigemDuplicarAtiv = "pContaCtbOrigem";
constexpr const char* kParamDestinoDuplicarAtiv = "pContaCtbDestino";
constexpr const char* kParamAlterarDuplicarAtiv = "pAlterarPercentualDest";

// The company item is required but hidden, so its value comes from DepoisConfigurar or from
// whoever sets the parameter. The replace flag starts at "0", which leaves accounts that already
// have activities alone.
const fw::DeclaracaoProcesso kDeclDPDuplicarAtividades{
    .caption = "Duplicar Atividades",
    .itens = {{.alias = kParamEmpresaDuplicarAtiv,
               .caption = "Empresa",
               .hint = "Selecione a empresa que terá as atividades duplicadas",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true,
               .visivel = false},
              {.alias = kParamOrigemDuplicarAtiv,
               .caption = "Conta Contábil Origem",
               .hint = "Informe a Conta Contábil origem das atividades a serem duplicadas pelo processo",
               .dicionario = "CONTACTB",
               .requerido = true},
              {.alias = kParamDestinoDuplicarAtiv,
               .caption = "Contas Contábeis Destino",
               .hint =
                   "Informe as Contas Contábeis que serão alteradas com as informações da Conta Contábil de "
                   "origem",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CONTACTB",
               .requerido = true},
              {.alias = kParamAlterarDuplicarAtiv,
               .caption = "Alterar percentuais no Destino",
               .hint =
                   "Informe SIM para alterar os percentuais nas contas de destino quando estas já existirem",
               .tipo = TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\130 Atividades", .caption = "Duplicar Atividades", .ordem = 20}},
};

constexpr const char* kSqlOrigemDuplicarAtiv =
    "SELECT CODIGOATIVDIF, PERCENTUAL FROM ATIVDIFERENCPLESPECRATEIO WHERE CODIGOEMPRESA = :pCodigoEmpresa "
    "AND "
    "CONTACTB = :pContaOrigem ORDER BY CODIGOATIVDIF";
constexpr const char* kSqlComAtividadesDuplicarAtiv =
    "SELECT DISTINCT A.CONTACTB FROM ATIVDIFERENCPLESPECRATEIO A WHERE A.CODIGOEMPRESA = :pCodigoEmpresa";
constexpr const char* kSqlContasDuplicarAtiv =
    "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa";
constexpr const char* kSqlExcluirDuplicarAtiv =
    "DELETE FROM ATIVDIFERENCPLESPECRATEIO WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pConta";
constexpr const char* kSqlIncluirDuplicarAtiv =
    "INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, PERCENTUAL) VALUES "
    "(:pCodigoEmpresa, :pConta, :pAtividade, :pPercentual)";

// The result is appended directly after a WHERE comparison, so it has to bring its own connective.
// A text the filter refuses is rethrown as a parameter error, which ties the message to the
// destination item.
std::string CondicaoDestinoDuplicarAtiv(const std::string& coluna, std::string_view texto) {
    try {
        return fw::FilterInterval(coluna, texto, fw::TipoFiltro::Numerico, true);
    } catch (const fw::ENError& e) {
        throw fw::EnParam(kParamDestinoDuplicarAtiv, e.what());
    }
}

} // namespace

TVornDPDuplicarAtividades::TVornDPDuplicarAtividades(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarAtividades) {}

std::string TVornDPDuplicarAtividades::PegarVerificaSelecao() const {
    return "CodigoEmpresa";
}

// Fills the hidden company only when it is blank and a company is selected, so a value already
// given is kept. Without either, the item stays blank.
void TVornDPDuplicarAtividades::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    auto& empresa = Param(kParamEmpresaDuplicarAtiv);
    const auto selecionada = GetSessao().Selecao().GetParam("CodigoEmpresa");
    if (fw::Trim(empresa.GetAsString()).empty() && !selecionada.IsNull())
        empresa.SetValue(selecionada.AsString());
}

void TVornDPDuplicarAtividades::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // The condition is built only for the exception it may raise and is then dropped, so a bad
    // list is refused before a query uses it.
    CondicaoDestinoDuplicarAtiv("CONTACTB", Param(kParamDestinoDuplicarAtiv).GetAsString());
}

void TVornDPDuplicarAtividades::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& mensagens = ControleMensagem();
    Contadores contadores;
    try {
        contadores = DuplicarAtividades();
    } catch (const fw::EnOperacaoCancelada&) {
        // A cancel goes on to the caller with its own type; it must not end as the error message
        // of the handler below.
        throw;
    } catch (const std::exception& e) {
        mensagens.AddErro(std::string("Erro ao processar: ") + e.what());
        mensagens.AddConfirmacao("Processo concluído com erros, nenhum dado foi alterado.");
        return;
    }
    mensagens.AddInformacao("Informações", {}, "INFO");
    mensagens.AddInformacao("Contas com atividades incluídas: " + std::to_string(contadores.incluidos),
                            "INFO");
    mensagens.AddInformacao("Contas com atividades alteradas: " + std::to_string(contadores.alterados),
                            "INFO");
    mensagens.AddConfirmacao("Processo concluído com Sucesso.");
}

// Example: the origin has two activities with shares 60 and 0, account 10 has none and account 20
// has one. With the replace flag off, 10 gets two rows and 20 is skipped: 1 included, 0 changed.
// With it on, 20 also loses its row and gets the two: 1 included, 1 changed. The counters count
// accounts, not rows.
TVornDPDuplicarAtividades::Contadores TVornDPDuplicarAtividades::DuplicarAtividades() {
    auto& con = GetSessao().GetConexao();
    const Variant empresa(Param(kParamEmpresaDuplicarAtiv).GetAsInteger());
    const Variant origem(Param(kParamOrigemDuplicarAtiv).GetAsInt64());
    const bool substituir = Param(kParamAlterarDuplicarAtiv).GetAsBool();
    const auto destinos = fw::Trim(Param(kParamDestinoDuplicarAtiv).GetAsString());

    const auto linhasOrigem = con.ExecuteQuery(kSqlOrigemDuplicarAtiv, {empresa, origem});
    // Checked before any write: in replace mode an empty origin would otherwise delete the rows of
    // the destinations and put nothing back.
    if (linhasOrigem->RecordCount() == 0)
        throw fw::ENError("Conta origem não possui atividades cadastradas!");
    struct Linha {
        Variant atividade;
        Variant percentual;
    };
    std::vector<Linha> origemLinhas;
    for (std::size_t i = 0; i < linhasOrigem->RecordCount(); ++i) {
        // The null test comes before the conversion to decimal. A share of 12.5 is kept as read,
        // while 0, -5 and null all end up null.
        const auto percentual = linhasOrigem->Valor(i, 1);
        // A share that is not positive is copied as none.
        const bool positivo = !percentual.IsNull() && percentual.AsDecimal() > fw::Decimal();
        origemLinhas.push_back({linhasOrigem->Valor(i, 0), positivo ? percentual : Variant()});
    }

    // Read once for the whole destination range, so the loop can choose between include, replace
    // and skip without a query per account.
    std::set<std::int64_t> comAtividades;
    const auto existentes = con.ExecuteQuery(std::string(kSqlComAtividadesDuplicarAtiv) +
                                                 CondicaoDestinoDuplicarAtiv("A.CONTACTB", destinos),
                                             {empresa});
    for (std::size_t i = 0; i < existentes->RecordCount(); ++i)
        comAtividades.insert(existentes->Valor(i, 0).AsInt64());
    // Only accounts of the company chart receive activities.
    const auto contas =
        con.ExecuteQuery(std::string(kSqlContasDuplicarAtiv) +
                             CondicaoDestinoDuplicarAtiv("CONTACTB", destinos) + " ORDER BY CONTACTB",
                         {empresa});

    Contadores contadores;
    Progresso().Iniciar(static_cast<std::int64_t>(contas->RecordCount()), "Duplicando configurações...");
    // Covers the whole loop, so a cancel or a failure that leaves it before Confirmar also undoes
    // the accounts already done.
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
        VerificarCancelamento();
        const auto conta = contas->Valor(i, 0);
        const bool tinha = comAtividades.contains(conta.AsInt64());
        // Advances before the skip below, so skipped accounts count too and the progress reaches
        // its total.
        Progresso().Avancar();
        if (tinha && !substituir) continue;
        if (tinha) {
            // The old rows go first, so activities the origin lacks do not remain and those it
            // shares are not inserted a second time.
            con.ExecuteDirect(kSqlExcluirDuplicarAtiv, {empresa, conta});
            ++contadores.alterados;
        } else {
            ++contadores.incluidos;
        }
        for (const auto& linha : origemLinhas)
            con.ExecuteDirect(kSqlIncluirDuplicarAtiv, {empresa, conta, linha.atividade, linha.percentual});
    }
    transacao.Confirmar();
    return contadores;
}

// Built during static initialisation from kDeclDPDuplicarAtividades, so that declaration has to
// stay above it in this source file.
static const fw::RegistrarClasse<TVornDPDuplicarAtividades> regDPDuplicarAtividades{
    kClasseDPDuplicarAtividades, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarAtividades, kClasseDPDuplicarAtividades)};

} // namespace vorn
