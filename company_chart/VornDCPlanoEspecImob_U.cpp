#include "company_chart/VornDCPlanoEspecImob_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "company_chart/TextoClassificado.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr int kTamanhoTextoDCPlanoEspecImob = 90;

DeclaracaoTela DeclaracaoDCPlanoEspecImob() {
    return {
        .tabela = "PLANOESPEC",
        .sql = "SELECT * FROM (SELECT PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, " +
               ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA",
                                          kTamanhoTextoDCPlanoEspecImob) +
               " AS DESCRCONTA, PE.APELIDOCONTA, PE.CLASSIFCONTA, PE.CONTAIMOB FROM PLANOESPEC PE WHERE "
               "PE.CONTAIMOB = '1') T_T /*SELECAO*/ ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true},
                   {.nome = "CONTACTB",
                    .definicao = TnFieldDefinicao{.caption = "Código da Conta",
                                                  .tipo = TipoCampo::Largeint,
                                                  .tamanho = 14,
                                                  .required = true,
                                                  .minimo = Variant(0),
                                                  .maximo = Variant(99999999999999LL),
                                                  .mensagemErro = "Conta contábil inválida!"}},
                   {.nome = "TIPOCONTA",
                    .definicao = TnFieldDefinicao{.caption = "S/A",
                                                  .tipo = TipoCampo::Smallint,
                                                  .required = true,
                                                  .listaValores = "S=1; =2"}},
                   {.nome = "DESCRCONTA",
                    .definicao = TnFieldDefinicao{.caption = "Classificação / Descrição",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = kTamanhoTextoDCPlanoEspecImob}},
                   {.nome = "APELIDOCONTA",
                    .definicao = TnFieldDefinicao{.caption = "Apelido Conta",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 30,
                                                  .required = true,
                                                  .upperCase = true}},
                   {.nome = "CLASSIFCONTA",
                    .definicao = TnFieldDefinicao{.caption = "Classificação",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 30,
                                                  .required = true,
                                                  .visible = false}},
                   {.nome = "CONTAIMOB",
                    .definicao = TnFieldDefinicao{.caption = "Controle Patrimonial",
                                                  .tipo = TipoCampo::String,
                                                  .tamanho = 1,
                                                  .required = true,
                                                  .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                                  .visible = false}}},
        .indices = {{.nome = "Classificação / Descrição", .campos = "CODIGOEMPRESA;DESCRCONTA"},
                    {.nome = "Conta Contábil", .campos = "CONTACTB"}},
        .verificaSelecao = "CodigoEmpresa",
    };
}

const DeclaracaoTela kDeclDCPlanoEspecImob = DeclaracaoDCPlanoEspecImob();

std::vector<ItemMenu> MenuDCPlanoEspecImob() {
    using enum ModuloSistema;
    return {{.modulos = {static_cast<int>(Vorn), static_cast<int>(Prael), static_cast<int>(Lomba)},
             .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
             .caption = "Plano de Contas Específico",
             .ordem = 6}};
}

} // namespace

TVornDCPlanoEspecImob::TVornDCPlanoEspecImob(Sessao& sessao)
    : TnDCClientDataSet(sessao, kDeclDCPlanoEspecImob) {}

std::string TVornDCPlanoEspecImob::PegarVerificaSelecao() const {
    return ModulosDoEscritorio(GetSessao().GetPersonalizacao().Modulos()) ? std::string() : "CodigoEmpresa";
}

void TVornDCPlanoEspecImob::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTA"), CDS().FieldByName("TIPOCONTA"));
    AdicionarAcaoDescricaoCompleta(*this, [this] { ListarDescricaoDetalhada(); });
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

static const RegistrarClasse<TVornDCPlanoEspecImob> regDCPlanoEspecImob{
    "TVornDCPlanoEspecImob", "TnDMClientDataSet",
    AcoesPorModulo("TVornDCPlanoEspecImob", MenuDCPlanoEspecImob(), SelecaoAcao::EmpresaForaDoEscritorio)};

} // namespace fw
