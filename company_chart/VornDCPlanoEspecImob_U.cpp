#include "company_chart/VornDCPlanoEspecImob_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "framework/accounting/DescricaoCompletaConta.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr int kTamanhoTextoDCPlanoEspecImob = 90;

fw::DeclaracaoTela DeclaracaoDCPlanoEspecImob() {
    return {
        .tabela = "PLANOESPEC",
        .sql = "SELECT * FROM (SELECT PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, " +
               fw::ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA",
                                              kTamanhoTextoDCPlanoEspecImob) +
               " AS DESCRCONTA, PE.APELIDOCONTA, PE.CLASSIFCONTA, PE.CONTAIMOB FROM PLANOESPEC PE WHERE "
               "PE.CONTAIMOB = '1') T_T /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CONTACTB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Código da Conta",
                                                      .tipo = fw::TipoCampo::Largeint,
                                                      .tamanho = 14,
                                                      .required = true,
                                                      .minimo = fw::Variant(0),
                                                      .maximo = fw::Variant(99999999999999LL),
                                                      .mensagemErro = "Conta contábil inválida!"}},
                   {.nome = "TIPOCONTA",
                    .definicao = fw::TnFieldDefinicao{.caption = "S/A",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .required = true,
                                                      .listaValores = "S=1; =2"}},
                   {.nome = "DESCRCONTA",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação / Descrição",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = kTamanhoTextoDCPlanoEspecImob},
                    .daTabela = false},
                   {.nome = "APELIDOCONTA",
                    .definicao = fw::TnFieldDefinicao{.caption = "Apelido Conta",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 30,
                                                      .required = true,
                                                      .upperCase = true}},
                   {.nome = "CLASSIFCONTA",
                    .definicao = fw::TnFieldDefinicao{.caption = "Classificação",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 30,
                                                      .required = true,
                                                      .visible = false}},
                   {.nome = "CONTAIMOB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Controle Patrimonial",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 1,
                                                      .required = true,
                                                      .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                                      .visible = false}}},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOEMPRESA;DESCRCONTA"},
                    {.nome = "Conta Contábil", .campos = "CONTACTB"}},
        .verificaSelecao = "CodigoEmpresa",
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta(
            {.modulos = {fw::ModuloSistema::Vorn, fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba},
             .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
             .caption = "Plano de Contas Específico",
             .ordem = 6,
             .semSelecaoCom = {fw::ModuloSistema::Mesto, fw::ModuloSistema::Veska}})},
    };
}

const fw::DeclaracaoTela kDeclDCPlanoEspecImob = DeclaracaoDCPlanoEspecImob();

} // namespace

std::string TVornDCPlanoEspecImob::PegarVerificaSelecao() const {
    return ModulosDoEscritorio(GetSessao().GetPersonalizacao().Modulos()) ? std::string() : "CodigoEmpresa";
}

void TVornDCPlanoEspecImob::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    fw::LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTA"), CDS().FieldByName("TIPOCONTA"));
    fw::AdicionarAcaoDescricaoCompleta(*this, [this] { ListarDescricaoDetalhada(); });
}

void TVornDCPlanoEspecImob::ListarDescricaoDetalhada() {
    auto& cds = CDS();
    if (!cds.Active() || cds.IsEmpty()) return;
    const auto titulo =
        fmt::format("Descrição Completa da Conta:  {} - {}{} - {}", cds.FieldByName("CONTACTB").AsString(),
                    cds.FieldByName("TIPOCONTA").AsInteger() == 1 ? "S - " : "A - ",
                    cds.FieldByName("DESCRCONTA").AsString(), cds.FieldByName("APELIDOCONTA").AsString());
    MostrarDescricaoCompleta(GetSessao(), cds.FieldByName("CODIGOEMPRESA").Value(),
                             cds.FieldByName("CONTACTB").Value(), titulo);
}

static const fw::RegistrarCadastro<TVornDCPlanoEspecImob> regDCPlanoEspecImob{"TVornDCPlanoEspecImob",
                                                                              kDeclDCPlanoEspecImob};

} // namespace vorn
