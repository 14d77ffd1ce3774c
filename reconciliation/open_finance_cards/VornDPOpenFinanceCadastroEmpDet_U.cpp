/*
 * Shows the bank accounts registered for Open Finance by company and branch, with their consent
 * date and status. A run first asks the service to bring the stored situation up to date and then
 * fills the grid from the database. The two steps meet only in the tables, so the grid still loads
 * when the service has no key yet or answers with an ENError. A database error is passed on and
 * stops the run before the grid is touched.
 */
#include "reconciliation/open_finance_cards/VornDPOpenFinanceCadastroEmpDet_U.h"

#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/StatusOpenFinance.h"
#include "reconciliation/open_finance_cards/VornDPOpenFinanceCadastroEmpresa_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPOpenFinanceCadastroEmpDet = "TVornDPOpenFinanceCadastroEmpDet";
// Names the result set in the declaration and in Grade, which must agree for the lookup to find
// it.
constexpr const char* kGradeCadastroEmpDet = "cdsContas";

const fw::DeclaracaoProcesso kDeclDPOpenFinanceCadastroEmpDet{
    .caption = "Consultar Empresas/Banco",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA"}},
    .resultados =
        {{.nome = kGradeCadastroEmpDet,
          .campos =
              {{.nome = "CODIGOEMPRESA", .caption = "Empresa", .dicionario = "CODIGOEMPRESA"},
               {.nome = "CODIGOESTAB", .caption = "Filial", .dicionario = "CODIGOESTAB"},
               {.nome = "RAZAOSOCIAL", .tipo = fw::TipoCampo::String, .tamanho = 50, .caption = "Nome"},
               {.nome = "INSCRFEDERAL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 18,
                .caption = "Inscrição Federal"},
               {.nome = "CONTABANCO",
                .tipo = fw::TipoCampo::String,
                .tamanho = 21,
                .caption = "Conta Bancária"},
               {.nome = "BANCO", .tipo = fw::TipoCampo::String, .tamanho = 50, .caption = "Banco"},
               {.nome = "DATACONSENTIMENTO", .tipo = fw::TipoCampo::Date, .caption = "Data Consentimento"},
               {.nome = "STATUSCADASTRO", .caption = "Status", .dicionario = kDicStatusContaOpenFinance}},
          .totaisGrade = false,
          .sinteticas = std::nullopt}},
    .menus = {{.categoria =
                   "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações\\70 "
                   "Wizard Open Finance",
               .caption = "Consultar Empresas/Banco",
               .ordem = 20,
               .classeWizard = "TVornDPWizardOpenFinanceCadastros"}},
};

} // namespace

TVornDPOpenFinanceCadastroEmpDet::TVornDPOpenFinanceCadastroEmpDet(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPOpenFinanceCadastroEmpDet) {}

fw::TnClientDataSet& TVornDPOpenFinanceCadastroEmpDet::Grade() {
    return Resultado(kGradeCadastroEmpDet);
}

void TVornDPOpenFinanceCadastroEmpDet::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Has to run before the grid is loaded, or the statuses shown would be those from before the
    // refresh.
    AtualizarServico();
    CarregarGrade();
}

// Brings the stored situation up to date when the service can be used, and otherwise explains why
// not through messages. The configuration and key lookups sit inside the try as well, so an
// ENError from them is also reported and not raised.
void TVornDPOpenFinanceCadastroEmpDet::AtualizarServico() {
    auto& sessao = GetSessao();
    try {
        const auto cifra = TnOpenFinanceFuncoes::GetChaveCifra(sessao.Config());
        // Without a key there is nothing to ask the service with. The user is told which stage to
        // finish first, and the return leads on to the grid with what is already stored.
        if (!TnOpenFinanceFuncoes::GetApiKey(sessao.GetConexao(), cifra)) {
            Msg(fw::TipoMensagem::Aviso, "Antes de realizar a consulta de bancos, é necessário concluir a "
                                         "Etapa 1: Cadastro de Empresa. Após "
                                         "executar essa etapa, selecione a empresa e envie a solicitação de "
                                         "permissão para compartilhamento "
                                         "dos dados.");
            Msg(fw::TipoMensagem::Aviso, "Com a autorização concedida pelo responsável informado, retorne à "
                                         "Etapa 2 para consultar os bancos.");
            return;
        }
        auto api = TnOpenFinanceFuncoes::Requisicao(sessao, ControleMensagem());
        api.InscrFederal(api.Escritorio().cnpj);
        TVornDPOpenFinanceCadastroEmpresa::AtualizarSituacao(api, sessao.GetConexao());
    } catch (const fw::EBancoDados&) {
        // The database's own refusal is the framework's to tell.
        throw;
    } catch (const fw::ENError& e) {
        // Told as a message and then dropped, so the caller goes on to CarregarGrade. The database
        // handler above has to stay first, since this one would otherwise take errors of that kind
        // if they derive from ENError.
        Msg(fw::TipoMensagem::Erro, e.what());
    }
}

// Rebuilds the grid from the stored registrations, emptying it first so that a second run does not
// add to the rows of the previous one.
void TVornDPOpenFinanceCadastroEmpDet::CarregarGrade() {
    auto& sessao = GetSessao();
    auto sql = TVornOpenFinanceApiSQL::GetSQLDadosEmpresasDet();
    // An empty company text adds no condition and lists the companies the session may see. The
    // clause is glued directly to the base statement, which must therefore end in white space and
    // have no WHERE of its own.
    if (const auto empresas = fw::Trim(Param("pCodigoEmpresa").GetAsString()); !empresas.empty())
        sql += "where " + fw::FilterInterval("E.CODIGOEMPRESA", empresas);
    auto rs = sessao.GetConexao().ExecuteQuery(sql + " order by E.CODIGOEMPRESA, E.CODIGOESTAB, O.SEQ");
    auto& grade = Grade();
    grade.EmptyDataSet();
    for (rs->First(); !rs->Eof(); rs->Next()) {
        // Access is decided row by row after the query, so a company typed in the filter but not
        // permitted to this session is left out without a message.
        if (!sessao.EmpresaPermitida(rs->FieldByName("CODIGOEMPRESA").AsInt64())) continue;
        grade.Append();
        // These columns have the same name in the query and in the grid, so one loop copies them.
        // A column added here must exist on both sides.
        for (const char* campo :
             {"CODIGOEMPRESA", "CODIGOESTAB", "CONTABANCO", "BANCO", "DATACONSENTIMENTO", "STATUSCADASTRO"})
            grade.FieldByName(campo).SetValue(rs->FieldByName(campo));
        // The name comes from NOMEESTAB, hence its separate assignment, and is cut to 50 to fit
        // the size declared for RAZAOSOCIAL.
        grade.FieldByName("RAZAOSOCIAL")
            .SetValue(fw::Variant(fw::CortarUTF8(rs->FieldByName("NOMEESTAB").AsString(), 50)));
        // Formatted for display; the declared width of 18 is what a CNPJ needs, with 14 characters
        // and 4 separators.
        grade.FieldByName("INSCRFEDERAL")
            .SetValue(fw::Variant(fw::FormatarInscrFederal(rs->FieldByName("INSCRFEDERAL").AsString())));
        grade.Post();
    }
    // Appending leaves the cursor on the last row, so it is moved back for the grid to open at the
    // top.
    grade.First();
}

static const fw::RegistrarClasse<TVornDPOpenFinanceCadastroEmpDet> regDPOpenFinanceCadastroEmpDet{
    kClasseDPOpenFinanceCadastroEmpDet, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOpenFinanceCadastroEmpDet, kClasseDPOpenFinanceCadastroEmpDet)};

} // namespace vorn
