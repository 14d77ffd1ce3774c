#include "company_chart/VornDMCalcPlanoEspec_U.h"

#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclDMCalcPlanoEspec{
    .tabela = "CALCPLANOESPEC",
    .chave = "CODIGOEMPRESA;CONTACTB;CONTACTBCALC",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB",
                .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                                  .tipo = fw::TipoCampo::Largeint,
                                                  .tamanho = 10,
                                                  .required = true,
                                                  .visible = false}},
               {.nome = "CONTACTBCALC",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Conta Específica - Cálculo",
                                         .hint = "Informe a conta específica que fará parte da expressão "
                                                 "matemática que resultará no saldo da Conta Específica "
                                                 "Resultado",
                                         .tipo = fw::TipoCampo::Largeint,
                                         .tamanho = 10,
                                         .required = true,
                                         .classeConsulta = "VornDCPlanoEspec",
                                         .classeCadastro = "VornDMPlanoEspec",
                                         .camposChave = "CODIGOEMPRESA;CONTACTB",
                                         .camposLigacao = "CODIGOEMPRESA;CONTACTBCALC",
                                         .campoResultado = "DESCRCONTAAUX"}},
               {.nome = "OPERACAO",
                .definicao =
                    fw::TnFieldDefinicao{
                        .caption = "Operação",
                        .hint = "Informe o tipo de operação a ser realizada com a conta específica "
                                "calculada",
                        .tipo = fw::TipoCampo::Smallint,
                        .tamanho = 4,
                        .required = true,
                        .listaValores = "Somar=1;Diminuir=2"}}},
    .indices = {{.nome = "Ordenar", .campos = "CODIGOEMPRESA;CONTACTB"}},
    .verificaSelecao = "CodigoEmpresa",
    // A calculated account's components go with it; a component still in use keeps its account.
    .chavesEstrangeiras = {{.nome = "FK_CALCPLANOESPEC_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .cascata = true},
                           {.nome = "FK_CALCPLANOESPEC_CALC",
                            .colunas = {"CODIGOEMPRESA", "CONTACTBCALC"},
                            .tabelaRef = "PLANOESPEC"}},
    .menus = {{.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
               .categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = "Contas Calculadas Plano Específico",
               .ordem = 35,
               .acaoPai = "actTVornDMPlanoEspec"}},
    .consulta =
        fw::ConsultaTela{
            .classe = "TVornDCCalcPlanoEspec",
            .menus = {fw::EntradaConsulta(
                {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
                 .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                 .caption = "Contas Calculadas Plano Específico"})}},
};

std::int64_t Int64OuZero(const fw::Variant& valor) {
    return valor.IsNull() ? 0 : valor.AsInt64();
}

} // namespace

void TVornDMCalcPlanoEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    if (fw::MesmoTexto(cds.FieldByName("CONTACTB").AsString(), cds.FieldByName("CONTACTBCALC").AsString()))
        throw fw::EnField("CONTACTBCALC", "Conta Específica Cálculo inválida!\n\rA Conta Específica Cálculo "
                                          "informada deve ser diferente da Conta Contábil!");
    if (cds.State() != fw::EstadoDataSet::Insert && DefinidaPeloPlanoPadrao())
        throw fw::EnField("CONTACTBCALC", "Esta Conta Específica Calculada está configurada através do Plano "
                                          "Padrão! Não é possível alterá-la!");
}

bool TVornDMCalcPlanoEspec::DefinidaPeloPlanoPadrao() {
    auto& cds = CDS();
    auto& sql = GetSessao().SQL();
    const auto padrao =
        Int64OuZero(sql.PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa",
                                        {cds.FieldByName("CODIGOEMPRESA").Value()}));
    if (padrao == 0) return false;
    const auto conta = cds.FieldByName("CONTACTB").Value();
    if (!sql.PegarTemRegistro("CALCPLANOPADRAO", "OPERACAO",
                              "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta AND CONTACTBCALC = :pCalc",
                              {fw::Variant(padrao), conta, cds.FieldByName("CONTACTBCALC").Value()}))
        return false;
    const auto intervalo = sql.PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL,CONTAFINAL",
                                                 "CODIGOPADRAO = :pPadrao", {fw::Variant(padrao)});
    if (intervalo.size() < 2) return false;
    const auto numero = Int64OuZero(conta);
    return numero >= Int64OuZero(intervalo[0]) && numero <= Int64OuZero(intervalo[1]);
}

static const fw::RegistrarCadastro<TVornDMCalcPlanoEspec> regDMCalcPlanoEspec{"TVornDMCalcPlanoEspec",
                                                                              kDeclDMCalcPlanoEspec};

} // namespace vorn
