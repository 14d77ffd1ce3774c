#include "company_chart/VornDMContaJustificativaReg_U.h"

#include "company_chart/MensagensRegistrosPlano.h"
#include "framework/accounting/JustificativaRegK915K935.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

fw::DeclaracaoTela DeclaracaoContaJustificativaReg(const std::string& registro) {
    const auto tabela = "CONTAJUSTIFICATIVAREG" + registro;
    const auto caption = "Justificativa " + registro;
    return {
        .tabela = tabela,
        .caption = caption,
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
                   // A link to the company's chart, checked on the field before the database's own rule.
                   {.nome = "CONTACTB",
                    .definicao = fw::TnFieldDefinicao{.caption = "Conta Contábil",
                                                      .tipo = fw::TipoCampo::Largeint,
                                                      .tamanho = 14,
                                                      .required = true,
                                                      .visible = false,
                                                      .camposLigacao = "CODIGOEMPRESA;CONTACTB"}},
                   {.nome = "JUSTIFICATIVA",
                    .coluna = fw::ColunaTexto(500),
                    .definicao = fw::TnFieldDefinicao{.caption = "Justificativa",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 500,
                                                      .required = true}}},
        .verificaSelecao = "CodigoEmpresa",
        // The justification belongs to its account and goes with it.
        .chavesEstrangeiras = {{.nome = "FK_" + tabela + "_CONTA",
                                .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                                .tabelaRef = "PLANOESPEC",
                                .cascata = true}},
        .menus = {{.modulos = {fw::ModuloSistema::Prael, fw::ModuloSistema::Lomba, fw::ModuloSistema::Vorn},
                   .categoria = "01 Cadastros\\02 " + caption,
                   .caption = caption,
                   .separador = true,
                   .acaoPai = "actTVornDMPlanoEspec",
                   .verificaSelecao = "CodigoEmpresa;ContaCtb"}},
    };
}

const fw::DeclaracaoTela kDeclDMContaJustificativaRegK915 = DeclaracaoContaJustificativaReg("K915");
const fw::DeclaracaoTela kDeclDMContaJustificativaRegK935 = DeclaracaoContaJustificativaReg("K935");

} // namespace

int TVornDMContaJustificativaReg::CaracteresPreenchidos(std::string_view texto) {
    return fw::CaracteresPreenchidosJustificativa(texto);
}

void TVornDMContaJustificativaReg::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    if (CaracteresPreenchidos(ds.FieldByName("JUSTIFICATIVA").AsString()) < kMinimoCaracteres)
        throw fw::ENError(std::string(msg::VornSJustificativaMinimoLayout));
    if (ds.State() != fw::EstadoDataSet::Insert) return;
    // Asked of the table, not of the rows on screen: another session may have saved the account's text.
    const bool existe = GetSessao().SQL().PegarTemRegistro(
        Declaracao().tabela, "CONTACTB", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
        {ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName("CONTACTB").Value()});
    if (existe) throw fw::ENError(std::string(msg::VornSJustificativaUnicaConta));
}

static const fw::RegistrarCadastro<TVornDMContaJustificativaReg> regDMContaJustificativaRegK915{
    "TVornDMContaJustificativaRegK915", kDeclDMContaJustificativaRegK915};
static const fw::RegistrarCadastro<TVornDMContaJustificativaReg> regDMContaJustificativaRegK935{
    "TVornDMContaJustificativaRegK935", kDeclDMContaJustificativaRegK935};

} // namespace vorn
