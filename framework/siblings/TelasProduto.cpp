// Stand-in register of the fiscal module's products, with the PIS/COFINS settings of their revenue. Reached
// by class name; fields of the type CODIGOPRODUTO look their values up here.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoDecimal;
using irmaos::CampoTexto;

const DeclaracaoTela kDeclProdutoIrmaos{
    .tabela = "PRODUTO",
    .chave = "CODIGOEMPRESA;CODIGOPRODUTO",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOPRODUTO", .required = true},
               irmaos::Obrigatorio(CampoTexto("REFERDESCRPRODUTO", "Descrição", 120)),
               Campo("CSTSAIDA", "CST PIS Saída", TipoCampo::Smallint, 2),
               CampoDecimal("DACONALIQPISSAI", "Alíquota PIS Saída", 9, 4),
               CampoTexto("TIPODEBITO", "Tipo de Débito PIS", 2),
               Campo("CSTCOFINSSAIDA", "CST COFINS Saída", TipoCampo::Smallint, 2),
               CampoDecimal("DACONALIQCOFINSSAI", "Alíquota COFINS Saída", 9, 4),
               CampoTexto("TIPODEBITOCOFINS", "Tipo de Débito COFINS", 2),
               CampoTexto("CONTACTBEFDREC", "Conta Contábil EFD Receita", 60)},
    .verificaSelecao = "CodigoEmpresa",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Fiscal", "Produtos", 10)},
    .consulta = irmaos::Consulta("TNurexDCProduto", irmaos::MenuCadastro("Fiscal", "Produtos", 10),
                                 {"CODIGOPRODUTO"}, "CodigoEmpresa;CodigoProduto", "ReferDescrProduto"),
};

} // namespace

static const RegistrarCadastro<> regProdutoIrmaos{"TNurexDMProduto", kDeclProdutoIrmaos};

} // namespace fw
