#include "reconciliation/open_finance_cards/VornDPConsultaAdquirenteEquals_U.h"

#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoEqualsCredenciamento_U.h"

#include <map>

namespace vorn {
namespace {

constexpr const char* kClasseDPConsultaAdquirenteEquals = "TVornDPConsultaAdquirenteEquals";
constexpr const char* kGradeConsultaAdquirenteEquals = "nClientDataSet";

const fw::DeclaracaoProcesso kDeclDPConsultaAdquirenteEquals{
    .caption = "Consulta Adquirentes",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"}},
    .resultados =
        {{.nome = kGradeConsultaAdquirenteEquals,
          .campos =
              {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Integer, .caption = "Código Empresa"},
               {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Integer, .caption = "Código Filial"},
               {.nome = "RAZAOSOCIAL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 50,
                .caption = "Razão Social"},
               {.nome = "INSCRFEDERAL",
                .tipo = fw::TipoCampo::String,
                .tamanho = 18,
                .caption = "Inscrição Federal"},
               {.nome = "CODIGOOPERADORA", .caption = "Código Adquirente", .dicionario = "CODIGOOPERADORA"},
               {.nome = "STATUSOPERADORA",
                .tipo = fw::TipoCampo::String,
                .tamanho = 40,
                .caption = "Status"}},
          .totaisGrade = false,
          .sinteticas = std::nullopt}},
    .menus = {{.categoria =
                   "00 Áreas de Trabalho\\02 Conciliação de Cartão\\00 Cadastros\\01 Wizard Cadastro",
               .caption = "Consulta Adquirentes",
               .ordem = 1,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao",
               .classeWizard = "TVornDPWizardCredenciamentoEquals"}},
};

} // namespace

TVornDPConsultaAdquirenteEquals::TVornDPConsultaAdquirenteEquals(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConsultaAdquirenteEquals) {}

void TVornDPConsultaAdquirenteEquals::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM CREDENCIAMENTOEMPEQUALS WHERE COALESCE(CODIGOEQUALS, 0) > 0");
    if (rs->RecordCount() == 0) throw fw::ENError("Não há empresas Credenciadas.");
}

void TVornDPConsultaAdquirenteEquals::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    AtualizarAdquirentes();
    ConsultarDados();
}

void TVornDPConsultaAdquirenteEquals::AtualizarAdquirentes() {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    std::vector<EmpresaEquals> empresas;
    const auto rs = con.ExecuteQuery(TVornIntegracaoApiEqualsSQL::GetSQLEmpresasEquals());
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        if (!sessao.EmpresaPermitida(rs->Valor(i, 0).AsInt64())) continue;
        empresas.push_back(
            {.codigoEmpresa = static_cast<int>(rs->Valor(i, 0).AsInt64()),
             .codigoEstab = static_cast<int>(rs->Valor(i, 1).AsInt64()),
             .codigoEquals = rs->Valor(i, 2).AsInt64(),
             .inscrFederal = rs->Valor(i, 3).IsNull() ? std::string() : rs->Valor(i, 3).AsString()});
    }
    std::vector<TDadosEquals> lista;
    auto servico = NovaIntegracaoEqualsEnvCred(sessao.Config(), con, ControleMensagem());
    servico->SetCdsDados(std::move(empresas)).SetLstDadosEquals(lista);
    servico->ConsultarAdquirentes();
    // A later acquirer's name replaces an earlier one's.
    std::map<int, std::string> operadoras;
    for (const auto& item : lista)
        operadoras[item.CodigoOperadora] = fw::CortarUTF8(item.DescricaoOperadora, 20);
    fw::Transacao transacao(con);
    for (const auto& [codigo, nome] : operadoras)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertOperadorasEquals(),
                          {fw::Variant(codigo), fw::Variant(nome)});
    for (const auto& item : lista)
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLGravarAdquirente(),
                          {fw::Variant(item.CodigoEmpresa), fw::Variant(item.CodigoEstab),
                           fw::Variant(item.IDEquals), fw::Variant(item.CodigoOperadora),
                           fw::Variant(item.CodigoStatus)});
    transacao.Confirmar();
}

void TVornDPConsultaAdquirenteEquals::ConsultarDados() {
    auto& sessao = GetSessao();
    auto& grade = Resultado(kGradeConsultaAdquirenteEquals);
    grade.EmptyDataSet();
    const auto empresas = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    std::string sql = TVornIntegracaoApiEqualsSQL::GetSQLDadosConsultaAdquirentes();
    if (!empresas.empty()) sql += "WHERE " + fw::FilterInterval("A.CODIGOEMPRESA", empresas);
    sql += " ORDER BY A.CODIGOEMPRESA, A.CODIGOOPERADORA";
    const auto rs = sessao.GetConexao().ExecuteQuery(sql);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        if (!sessao.EmpresaPermitida(rs->Valor(i, 0).AsInt64())) continue;
        grade.Append();
        grade.FieldByName("CODIGOEMPRESA").SetValue(rs->Valor(i, 0));
        grade.FieldByName("CODIGOESTAB").SetValue(rs->Valor(i, 1));
        grade.FieldByName("RAZAOSOCIAL")
            .SetValue(fw::Variant(fw::CortarUTF8(rs->Valor(i, 2).AsString(), 50)));
        grade.FieldByName("INSCRFEDERAL")
            .SetValue(fw::Variant(fw::FormatarInscrFederal(rs->Valor(i, 3).AsString())));
        grade.FieldByName("CODIGOOPERADORA").SetValue(rs->Valor(i, 4));
        grade.FieldByName("STATUSOPERADORA").SetValue(rs->Valor(i, 5));
        grade.Post();
    }
    grade.First();
}

static const fw::RegistrarClasse<TVornDPConsultaAdquirenteEquals> regDPConsultaAdquirenteEquals{
    kClasseDPConsultaAdquirenteEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConsultaAdquirenteEquals, kClasseDPConsultaAdquirenteEquals)};

} // namespace vorn
