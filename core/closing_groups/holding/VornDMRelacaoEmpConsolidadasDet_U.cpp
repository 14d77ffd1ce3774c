#include "core/closing_groups/holding/VornDMRelacaoEmpConsolidadasDet_U.h"

#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kCategoriaDMRelacaoEmpConsolidadasDet = "01 Cadastros\\03 Grupo de Empresas - Holding";
constexpr int kControladoraRelacaoEmpDet = 0;
constexpr const char* kIdConfirmaSobreposicaoRelacaoEmpDet = "RelacaoEmpConsolidadasDetOutroGrupo";

// The field takes up to 1000 so that the check below, not the field range, names the rule.
fw::CampoTela PercentualDMRelacaoEmpConsolidadasDet(std::string nome, std::string caption) {
    return fw::CampoDefinido(std::move(nome), {.caption = std::move(caption),
                                               .hint = "Percentual (%)",
                                               .tipo = fw::TipoCampo::BCD,
                                               .precisao = 9,
                                               .escala = 4,
                                               .minimo = fw::Variant(0),
                                               .maximo = fw::Variant(1000),
                                               .displayFormat = "#0.0000"});
}

fw::DeclaracaoTela MontarDeclaracaoDMRelacaoEmpConsolidadasDet() {
    return {
        .tabela = "RELACAOEMPCONSOLIDADASDET",
        .caption = "Empresas do Grupo Empresarial",
        .chave = "CODIGORELACAOEMP;CODIGOEMPRESA;DATAINICIAL",
        .campos = {{.nome = "CODIGORELACAOEMP", .required = true, .visible = false},
                   {.nome = "CODIGOEMPRESA", .required = true},
                   fw::CampoDefinido("DATAINICIAL",
                                     {.caption = "Data Inicial",
                                      .hint = "Informe a data inicial da participação no grupo",
                                      .tipo = fw::TipoCampo::Date,
                                      .required = true}),
                   fw::CampoDefinido("DATAFINAL", {.caption = "Data Final",
                                                   .hint = "Informe a data final da participação no grupo",
                                                   .tipo = fw::TipoCampo::Date}),
                   fw::CampoDefinido("TIPOEMPRESA",
                                     {.caption = "Tipo Empresa",
                                      .hint = "Informe se a empresa é controladora ou controlada",
                                      .tipo = fw::TipoCampo::Smallint,
                                      .required = true,
                                      .padrao = fw::Variant(1),
                                      .listaValores = "Controladora=0;Controlada=1"}),
                   fw::CampoDefinido("SOCIORESPONSAVEL",
                                     {.caption = "Responsável Controladora",
                                      .hint = "Informe o sócio responsável pela empresa controladora",
                                      .tipo = fw::TipoCampo::Smallint,
                                      .tamanho = 4,
                                      .classeConsulta = "NurexDCSocio",
                                      .camposChave = "CodigoEmpresa;CodigoSocio",
                                      .camposLigacao = "CODIGOEMPRESA;SOCIORESPONSAVEL",
                                      .campoResultado = "NomeSocio"}),
                   fw::CampoDefinido("CONTADORRESPONSAVEL",
                                     {.caption = "Contador Responsável",
                                      .hint = "Informe o contador responsável pela empresa controladora",
                                      .tipo = fw::TipoCampo::Smallint,
                                      .tamanho = 4,
                                      .classeConsulta = "NurexDCContador",
                                      .camposChave = "CodigoCont",
                                      .camposLigacao = "CONTADORRESPONSAVEL",
                                      .campoResultado = "NomeCont"}),
                   PercentualDMRelacaoEmpConsolidadasDet("PERCENTPARTICIPACAO", "% Participação"),
                   PercentualDMRelacaoEmpConsolidadasDet("PERCENTCONSOLIDACAO", "% Consolidação")},
        .chavesEstrangeiras = {{.nome = "FK_RELACAOEMPCONSOLIDADASDET_GRUPO",
                                .colunas = {"CODIGORELACAOEMP"},
                                .tabelaRef = "RELACAOEMPCONSOLIDADAS",
                                .cascata = true}},
        .menus = {{.categoria = kCategoriaDMRelacaoEmpConsolidadasDet,
                   .caption = "Empresas do Grupo Empresarial",
                   .criarMenu = false,
                   .acaoPai = "actTVornDMRelacaoEmpConsolidadas"}},
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCRelacaoEmpConsolidadasDet",
                             .menus = {fw::EntradaConsulta(
                                 {.categoria = "01 Cadastros\\03 Grupo de Empresas - Holding\\000 Consulta",
                                  .caption = "Empresas do Grupo Empresarial"})}},
    };
}

} // namespace

void TVornDMRelacaoEmpConsolidadasDet::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    for (const auto evento :
         {fw::Evento::AfterOpen, fw::Evento::AfterScroll, fw::Evento::AfterInsert, fw::Evento::AfterCancel})
        fw::DepoisDoEvento(ds, evento, [this] { ConfigurarResponsaveis(); });
    fw::DepoisDaAlteracao(ds.FieldByName("TIPOEMPRESA"), [this] { ConfigurarResponsaveis(); });
}

bool TVornDMRelacaoEmpConsolidadasDet::Controladora() {
    const auto& tipo = CDS().FieldByName("TIPOEMPRESA");
    return !tipo.IsNull() && tipo.AsInteger() == kControladoraRelacaoEmpDet;
}

void TVornDMRelacaoEmpConsolidadasDet::ConfigurarResponsaveis() {
    const bool controladora = Controladora();
    for (const char* campo : {"SOCIORESPONSAVEL", "CONTADORRESPONSAVEL"}) {
        EdEnabledField(campo, controladora);
        EdRequiredField(campo, controladora);
        if (!controladora) EdClearField(campo);
    }
}

void TVornDMRelacaoEmpConsolidadasDet::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidarResponsaveisEPeriodo();
    ValidarPapelNoGrupo();
    ValidarSobreposicao();
    ValidarPercentuais();
}

void TVornDMRelacaoEmpConsolidadasDet::ValidarResponsaveisEPeriodo() {
    auto& ds = CDS();
    const auto vazio = [&](const char* campo) {
        const auto& f = ds.FieldByName(campo);
        return f.IsNull() || f.AsString().find_first_not_of(' ') == std::string::npos;
    };
    if (Controladora()) {
        if (vazio("SOCIORESPONSAVEL"))
            throw fw::EnField("SOCIORESPONSAVEL",
                              "Para empresa do tipo controladora é obrigatório informar o "
                              "responsável pela controladora!");
        if (vazio("CONTADORRESPONSAVEL"))
            throw fw::EnField(
                "CONTADORRESPONSAVEL",
                "Para empresa do tipo controladora é obrigatório informar o contador responsável!");
    }
    const auto& final = ds.FieldByName("DATAFINAL");
    if (!final.IsNull() && ds.FieldByName("DATAINICIAL").AsData() >= final.AsData())
        throw fw::EnField("DATAINICIAL", "A data inicial não pode ser maior ou igual que a data final!");
}

// One controlling company per group, and a company never in both roles of one group.
void TVornDMRelacaoEmpConsolidadasDet::ValidarPapelNoGrupo() {
    auto& ds = CDS();
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    const auto grupo = ds.FieldByName("CODIGORELACAOEMP").Value();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto tipo = ds.FieldByName("TIPOEMPRESA").Value();
    if (Controladora() &&
        sql.PegarTemRegistro("RELACAOEMPCONSOLIDADASDET", "CODIGOEMPRESA",
                             "CODIGORELACAOEMP = :pGrupo AND CODIGOEMPRESA <> :pEmpresa AND "
                             "TIPOEMPRESA = 0",
                             {grupo, empresa}))
        throw fw::EnField("CODIGOEMPRESA",
                          "Já existe uma empresa controladora para esta relação. \r\nPara cadastrar uma nova "
                          "controladora deve ser criado uma nova relação, configurando o nome empresarial e "
                          "plano grupo de empresas!");
    if (sql.PegarTemRegistro(
            "RELACAOEMPCONSOLIDADASDET", "CODIGOEMPRESA",
            "CODIGORELACAOEMP = :pGrupo AND CODIGOEMPRESA = :pEmpresa AND TIPOEMPRESA <> :pTipo "
            "AND DATAINICIAL <> :pInicio",
            {grupo, empresa, tipo, ds.FieldByName("DATAINICIAL").Value()}))
        throw fw::EnField(
            "CODIGOEMPRESA",
            "Uma empresa não pode ser definida como controladora e controlada na mesma relação, "
            "mesmo que seja em períodos distintos. Para isso deve ser criado uma nova relação, "
            "configurando o nome empresarial e plano grupo de empresas!");
}

// Two rows of the same company and role never share a day: refused in this group, confirmed across groups.
void TVornDMRelacaoEmpConsolidadasDet::ValidarSobreposicao() {
    auto& ds = CDS();
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    const auto grupo = ds.FieldByName("CODIGORELACAOEMP").Value();
    const auto inicio = ds.FieldByName("DATAINICIAL").Value();
    const auto& final = ds.FieldByName("DATAFINAL");
    std::string condicao =
        "CODIGOEMPRESA = :pEmpresa AND TIPOEMPRESA = :pTipo AND (CODIGORELACAOEMP <> :pGrupo "
        "OR DATAINICIAL <> :pInicio) AND (DATAFINAL IS NULL OR DATAFINAL >= :pInicio)";
    fw::Valores valores{ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("TIPOEMPRESA").Value(), grupo,
                        inicio};
    if (!final.IsNull()) {
        condicao += " AND DATAINICIAL <= :pFim";
        valores.push_back(final.Value());
    }
    const auto outro = sql.PegarValorCampo("RELACAOEMPCONSOLIDADASDET", "MIN(CODIGORELACAOEMP)",
                                           condicao + " AND CODIGORELACAOEMP = :pGrupo", valores);
    if (!outro.IsNull())
        throw fw::EnField(
            "DATAINICIAL",
            "Já existe uma configuração para esta empresa que abrange o período informado nesta "
            "relação!");
    const auto alheio =
        sql.PegarValorCampo("RELACAOEMPCONSOLIDADASDET", "MIN(CODIGORELACAOEMP)", condicao, valores);
    if (alheio.IsNull()) return;
    const auto nome = sql.PegarValorCampo("RELACAOEMPCONSOLIDADAS", "NOMEEMPRESARIAL",
                                          "CODIGORELACAOEMP = :pGrupo", {alheio});
    const auto pergunta = "Já existe uma configuração para esta empresa que abrange o período informado na "
                          "relação: " +
                          alheio.AsString() + " - " + nome.AsString() + "." + " Confirma a inclusão?";
    if (fw::nMessageDlg(pergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        kIdConfirmaSobreposicaoRelacaoEmpDet) != 0)
        fw::Abort();
}

void TVornDMRelacaoEmpConsolidadasDet::ValidarPercentuais() {
    const fw::Decimal cem(100);
    const auto acima = [&](const char* campo) {
        const auto& f = CDS().FieldByName(campo);
        return !f.IsNull() && f.AsDecimal() > cem;
    };
    if (acima("PERCENTPARTICIPACAO"))
        throw fw::EnField("PERCENTPARTICIPACAO",
                          "Atenção! Não é possível inserir um percentual de participação maior que 100%!");
    if (acima("PERCENTCONSOLIDACAO"))
        throw fw::EnField("PERCENTCONSOLIDACAO",
                          "Atenção! Não é possível inserir um percentual de consolidação maior que 100%!");
}

static const fw::RegistrarCadastro<TVornDMRelacaoEmpConsolidadasDet> regDMRelacaoEmpConsolidadasDet{
    "TVornDMRelacaoEmpConsolidadasDet", MontarDeclaracaoDMRelacaoEmpConsolidadasDet()};

} // namespace vorn
