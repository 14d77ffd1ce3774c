#include "core/sped_ecd/VornDMAjustarApelidoPlanoEspecDet_U.h"

#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn::ecd {
namespace {

constexpr const char* kCaptionDMAjustarApelidoPlanoEspecDet =
    "ECD - Manutenção de Dados do Plano de Contas Anterior (I157)";

const fw::DeclaracaoTela kDeclDMAjustarApelidoPlanoEspecDet{
    .tabela = "PLANOESPECPLANOANTERIOR",
    .caption = kCaptionDMAjustarApelidoPlanoEspecDet,
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;SEQUENCIA",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CODIGOESTAB", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .camposLigacao = "CODIGOEMPRESA;CONTACTB"},
               {.nome = "SEQUENCIA",
                .definicao = fw::TnFieldDefinicao{.caption = "Sequência", .tipo = fw::TipoCampo::Integer}},
               fw::CampoDefinido("CLASSIFCONTAANTERIOR", {.caption = "Classificação Contábil Plano Anterior",
                                                          .tipo = fw::TipoCampo::String,
                                                          .tamanho = 30}),
               fw::CampoDefinido("CONTACTBANTERIOR", {.caption = "Conta Contábil Plano Anterior",
                                                      .tipo = fw::TipoCampo::Largeint,
                                                      .required = true}),
               fw::CampoDefinido("DESCRCONTAANTERIOR", {.caption = "Descrição Conta Contábil Plano Anterior",
                                                        .tipo = fw::TipoCampo::String,
                                                        .tamanho = 50,
                                                        .required = true}),
               fw::CampoDefinido("NATURSALDO", {.caption = "Natureza Saldo",
                                                .tipo = fw::TipoCampo::Smallint,
                                                .required = true,
                                                .listaValores = "C=-1;D=1"}),
               fw::CampoDefinido("VALORSALDO", {.caption = "Valor do Saldo Inicial do Período",
                                                .tipo = fw::TipoCampo::FMTBcd,
                                                .precisao = 18,
                                                .escala = 2,
                                                .required = true,
                                                .displayFormat = "#,##0.00"}),
               fw::CampoDefinido("DATASALDO",
                                 {.caption = "Data Saldo", .tipo = fw::TipoCampo::Date, .required = true})},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .ordem = "CODIGOEMPRESA;CODIGOESTAB;CONTACTB;SEQUENCIA",
    .tabelaPropria = false,
    .menus = {{.categoria = "15 Utilitários\\100 Plano de Contas",
               .caption = kCaptionDMAjustarApelidoPlanoEspecDet,
               .ordem = 210}},
};

} // namespace

std::int64_t TVornDMAjustarApelidoPlanoEspecDet::GetSequenciaAjax(int codigoEmpresa, int codigoEstab,
                                                                  std::int64_t contaCtb) {
    return GetSessao().SQL().PegarProximoCodigo(
        "PLANOESPECPLANOANTERIOR", "SEQUENCIA",
        "CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = :pCodigoEstab AND CONTACTB = :pConta", 0, 1,
        {fw::Variant(codigoEmpresa), fw::Variant(codigoEstab), fw::Variant(contaCtb)});
}

void TVornDMAjustarApelidoPlanoEspecDet::ValidarDado() {
    auto& ds = CDS();
    // A new row takes the account's next number when none was typed.
    if (ds.State() == fw::EstadoDataSet::Insert && ds.FieldByName("SEQUENCIA").IsNull())
        ds.FieldByName("SEQUENCIA")
            .SetValue(fw::Variant(GetSequenciaAjax(ds.FieldByName("CODIGOEMPRESA").AsInteger(),
                                                   ds.FieldByName("CODIGOESTAB").AsInteger(),
                                                   ds.FieldByName("CONTACTB").AsInt64())));
    TnDMClientDataSet::ValidarDado();
}

static const fw::RegistrarCadastro<TVornDMAjustarApelidoPlanoEspecDet> regDMAjustarApelidoPlanoEspecDet{
    "TVornDMAjustarApelidoPlanoEspecDet", kDeclDMAjustarApelidoPlanoEspecDet};

} // namespace vorn::ecd
