#include "company_chart/VornDMCalcPlanoEspec_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

namespace fw {
namespace {

const DeclaracaoTela kDeclDMCalcPlanoEspec{
    .tabela = "CALCPLANOESPEC",
    .sql = "SELECT T_T.CODIGOEMPRESA, T_T.CONTACTB, T_T.CONTACTBCALC, T_T.OPERACAO FROM CALCPLANOESPEC T_T "
           "/*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB, T_T.CONTACTBCALC",
    .alias = "T_T",
    .chave = "CODIGOEMPRESA;CONTACTB;CONTACTBCALC",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB",
                .definicao =
                    TnFieldDefinicao{
                        .tipo = TipoCampo::Largeint, .tamanho = 10, .required = true, .visible = false}},
               {.nome = "CONTACTBCALC",
                .definicao =
                    TnFieldDefinicao{.caption = "Conta Específica - Cálculo",
                                     .hint = "Informe a conta específica que fará parte da expressão "
                                             "matemática que resultará no saldo da Conta Específica "
                                             "Resultado",
                                     .tipo = TipoCampo::Largeint,
                                     .tamanho = 10,
                                     .required = true,
                                     .classeConsulta = "VornDCPlanoEspec",
                                     .classeCadastro = "VornDMPlanoEspec",
                                     .camposChave = "CODIGOEMPRESA;CONTACTB",
                                     .camposLigacao = "CODIGOEMPRESA;CONTACTBCALC",
                                     .campoResultado = "DESCRCONTAAUX"}},
               {.nome = "OPERACAO",
                .definicao =
                    TnFieldDefinicao{.caption = "Operação",
                                     .hint =
                                         "Informe o tipo de operação a ser realizada com a conta específica "
                                         "calculada",
                                     .tipo = TipoCampo::Smallint,
                                     .tamanho = 4,
                                     .required = true,
                                     .listaValores = "Somar=1;Diminuir=2"}}},
    .indices = {{.nome = "Ordenar", .campos = "CODIGOEMPRESA;CONTACTB"}},
    .verificaSelecao = "CodigoEmpresa",
};

std::vector<ItemMenu> MenuDMCalcPlanoEspec() {
    using enum ModuloSistema;
    return {{.modulos = {static_cast<int>(Vorn), static_cast<int>(Prael), static_cast<int>(Lomba)},
             .categoria = "01 Cadastros\\02 Plano de Contas Específico",
             .caption = "Contas Calculadas Plano Específico",
             .ordem = 35,
             .controlaDireito = true,
             .criarMenu = true,
             .acaoPai = "actTVornDMPlanoEspec"}};
}

std::int64_t Int64OuZero(const Variant& valor) {
    return valor.IsNull() ? 0 : valor.AsInt64();
}

} // namespace

const DeclaracaoTela& DeclaracaoCalcPlanoEspec() {
    return kDeclDMCalcPlanoEspec;
}

TVornDMCalcPlanoEspec::TVornDMCalcPlanoEspec(Sessao& sessao)
    : TnDMClientDataSet(sessao, kDeclDMCalcPlanoEspec) {}

void TVornDMCalcPlanoEspec::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    if (MesmoTexto(cds.FieldByName("CONTACTB").AsString(), cds.FieldByName("CONTACTBCALC").AsString()))
        throw EnField("CONTACTBCALC", "Conta Específica Cálculo inválida!\n\rA Conta Específica Cálculo "
                                      "informada deve ser diferente da Conta Contábil!");
    if (cds.State() != EstadoDataSet::Insert && DefinidaPeloPlanoPadrao())
        throw EnField("CONTACTBCALC", "Esta Conta Específica Calculada está configurada através do Plano "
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
                              {Variant(padrao), conta, cds.FieldByName("CONTACTBCALC").Value()}))
        return false;
    const auto intervalo = sql.PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL,CONTAFINAL",
                                                 "CODIGOPADRAO = :pPadrao", {Variant(padrao)});
    if (intervalo.size() < 2) return false;
    const auto numero = Int64OuZero(conta);
    return numero >= Int64OuZero(intervalo[0]) && numero <= Int64OuZero(intervalo[1]);
}

static const RegistrarClasse<TVornDMCalcPlanoEspec> regDMCalcPlanoEspec{
    "TVornDMCalcPlanoEspec", "TnDMClientDataSet",
    AcoesPorModulo("TVornDMCalcPlanoEspec", MenuDMCalcPlanoEspec())};

} // namespace fw
