/*
 * Imports one bank statement file into the reconciliation of a company, establishment and ledger
 * account. LerDestino turns the panel into a DestinoExtrato, and both ValidarDado and
 * ExecutarProcesso call it, so validation and execution interpret the items alike. Validation
 * checks the access, the user's limits, the account and the optional bank account, then clears the
 * stored period. Execution parses the file, hands it to TVornImportExtratoConciliacao and keeps
 * the period that comes back for the getters.
 */
#include "reconciliation/statement_engine/VornDPImportExtratoConciliacao_U.h"

#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"
#include "reconciliation/statement_engine/ItensImportExtrato.h"

#include <charconv>

namespace vorn {
namespace {

constexpr const char* kClasseImportExtrato = "TVornDPImportExtratoConciliacao";

// The aliases are looked up as literals in the methods below and reused in the refusals. pArquivo
// is hidden and carries only a display name, while pConteudoArquivo leads to the file itself.
const fw::DeclaracaoProcesso kDeclImportExtrato{
    .caption = "Importar Extrato Bancário",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
              ItemFilialImportExtrato(),
              ItemContaImportExtrato(),
              ItemTipoArquivoImportExtrato(),
              ItemArquivoImportExtrato("pConteudoArquivo"),
              {.alias = "pCodigoContaBancaria",
               .caption = "Conta Bancária",
               .tipo = fw::TipoItemParam::Inteiro},
              {.alias = "pArquivo", .caption = "Nome do Arquivo", .visivel = false},
              {.alias = "pDataIni", .caption = "Data Inicial", .dicionario = "DICDATA"},
              {.alias = "pDataFin", .caption = "Data Final", .dicionario = "DICDATA"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "02 Movimentos\\20 Conciliação Bancária",
               .caption = "Importar Extrato Bancário",
               .ordem = 1}},
};

// A whole number of the item's text, or the refusal naming the item.
std::int64_t NumeroDoItem(const fw::TnpqParamItem& item, std::string_view descricao) {
    const auto texto = fw::Trim(item.GetAsString());
    std::int64_t n = 0;
    // The number must use up the whole trimmed text: for "12a" the parse stops at the "a", fim is
    // not the end, and the item is refused. Overflow is caught through erro, and a leading plus
    // sign is refused too.
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
        throw fw::EnParam(item.Alias(), std::string(descricao) + " inválido(a).");
    return n;
}

// The range check comes before the cast, so that a number outside the list never becomes an
// enumerator. It relies on Ofc and Cef240 staying the lowest and highest values.
TipoArquivoExtrato TipoDoItem(const fw::TnpqParamItem& item) {
    const auto tipo = NumeroDoItem(item, "Tipo Arquivo");
    if (tipo < static_cast<int>(TipoArquivoExtrato::Ofc) ||
        tipo > static_cast<int>(TipoArquivoExtrato::Cef240))
        throw fw::EnParam(item.Alias(), "Tipo Arquivo inválido: selecione um dos tipos da lista.");
    return static_cast<TipoArquivoExtrato>(tipo);
}

// Empty, or a date; the refusal names the item.
fw::Data DataDoItem(const fw::TnpqParamItem& item, std::string_view caption) {
    // A blank date is valid and yields a null Data; LerDestino decides whether a missing end is
    // acceptable.
    if (fw::Trim(item.GetAsString()).empty()) return {};
    const auto data = item.TentarData();
    if (!data) throw fw::EnParam(item.Alias(), std::string(caption) + " inválida.");
    return *data;
}

} // namespace

TVornDPImportExtratoConciliacao::TVornDPImportExtratoConciliacao(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclImportExtrato) {}

// Throws on the first bad item, always naming it, and does not touch the database.
DestinoExtrato TVornDPImportExtratoConciliacao::LerDestino() {
    DestinoExtrato d;
    d.empresa = static_cast<int>(NumeroDoItem(Param("pCodigoEmpresa"), "Empresa"));
    d.estab = static_cast<int>(NumeroDoItem(Param("pCodigoEstab"), "Estabelecimento"));
    d.contaCtb = NumeroDoItem(Param("pContaCtb"), "Conta contábil");
    // The bank account is optional. When blank the field keeps its default, and
    // ValidarContaBancaria takes 0 to mean that none was given.
    if (!fw::Trim(Param("pCodigoContaBancaria").GetAsString()).empty())
        d.contaBancaria = NumeroDoItem(Param("pCodigoContaBancaria"), "Conta bancária");
    d.janelaInicio = DataDoItem(Param("pDataIni"), "Data Inicial");
    d.janelaFim = DataDoItem(Param("pDataFin"), "Data Final");
    // A window needs both ends.
    if (d.janelaInicio.IsNull() != d.janelaFim.IsNull())
        throw fw::EnParam(d.janelaInicio.IsNull() ? "pDataIni" : "pDataFin",
                          "Informe a Data Inicial e a Data Final, ou nenhuma das duas.");
    // Equal dates pass, which gives a window of a single day.
    if (!d.janelaInicio.IsNull() && d.janelaFim < d.janelaInicio)
        throw fw::EnParam("pDataFin", "A Data Final deve ser igual ou posterior à Data Inicial.");
    // Without a display name, the text of the file item is recorded as the file name.
    const auto nome = fw::Trim(Param("pArquivo").GetAsString());
    d.arquivo = nome.empty() ? fw::Trim(Param("pConteudoArquivo").GetAsString()) : nome;
    return d;
}

// Lines go to an analytic account of the company; a missing account counts as synthetic.
void TVornDPImportExtratoConciliacao::ValidarContaCtb(int empresa, std::int64_t conta) {
    // No row, a null type and type 1 all lead to the same refusal.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb",
        {fw::Variant(empresa), fw::Variant(conta)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() || rs->Valor(0, 0).AsInt() == 1)
        throw fw::EnParam("pContaCtb", "Informe uma conta contábil analítica da empresa.");
}

// The balance is validated on a bank account that stands for this company, establishment and account.
void TVornDPImportExtratoConciliacao::ValidarContaBancaria(const DestinoExtrato& destino) {
    if (destino.contaBancaria == 0) return;
    // The link must match on all four values: the same bank account tied to another establishment
    // or ledger account is refused.
    const auto rs = GetSessao().GetConexao().ExecuteQuery(
        "SELECT 1 FROM BANCOCONTA WHERE CODIGOCONTABANCARIA = :pConta AND CODIGOEMPRESA = :pCodigoEmpresa "
        "AND CODIGOESTAB = :pCodigoEstab AND CONTACTB = :pContaCtb",
        {fw::Variant(destino.contaBancaria), fw::Variant(destino.empresa), fw::Variant(destino.estab),
         fw::Variant(destino.contaCtb)});
    if (rs->RecordCount() == 0)
        throw fw::EnParam("pCodigoContaBancaria",
                          "A conta bancária não está vinculada a esta empresa, filial e conta contábil.");
    // The helper reports a plain ENError; it is rethrown as an EnParam so the panel can point at
    // the bank account item.
    try {
        ExigirContaBancariaDaEmpresa(GetSessao().GetConexao(), destino.contaBancaria, destino.empresa);
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCodigoContaBancaria", e.what());
    }
}

void TVornDPImportExtratoConciliacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto destino = LerDestino();
    // The value is not needed here; the call only makes a bad file type fail during validation
    // rather than in the middle of the run.
    TipoDoItem(Param("pTipoArquivo"));
    if (!GetSessao().EmpresaPermitida(destino.empresa)) throw fw::ESemAcessoEmpresa(destino.empresa);
    // Loading the user's window serves as a check, since nothing is read from it here.
    try {
        fw::TnUtilCtbLimiteUsuario(GetSessao()).CarregarJanelaUsuario(destino.empresa);
    } catch (const fw::EnParam&) {
        // An EnParam already names its item, so it passes unchanged instead of being relabelled as
        // a company error.
        throw;
    } catch (const fw::ENError& e) {
        throw fw::EnParam("pCodigoEmpresa", e.what());
    }
    ValidarContaCtb(destino.empresa, destino.contaCtb);
    ValidarContaBancaria(destino);
    // Clears the period of an earlier run once validation succeeds. If the import then fails, the
    // getters return null and not the old dates.
    dataIniExtrat_ = {};
    dataFinExtrat_ = {};
}

void TVornDPImportExtratoConciliacao::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto destino = LerDestino();
    const auto caminho =
        CaminhoExtratoNaPastaDados(Param("pConteudoArquivo").GetAsString(), "pConteudoArquivo");
    // The lambda gives extrato its value in one step while still translating errors: anything that
    // is not already an EnParam is shown against the file item.
    auto extrato = [&] {
        try {
            return TVornImportacaoBancaria::LerArquivo(caminho, TipoDoItem(Param("pTipoArquivo")));
        } catch (const fw::EnParam&) {
            throw;
        } catch (const std::exception& e) {
            throw fw::EnParam("pConteudoArquivo", fw::TextoErroParaUsuario(e));
        }
    }();
    // LerDestino leaves this out because it is decided by company and not by a panel item; it has
    // to be set before Importar receives the destination.
    destino.validarSaldo = ValidarSaldosExtrato(GetSessao(), destino.empresa);
    // The statement is moved into the import, so extrato must not be used after this call. The
    // period comes from the result instead.
    const auto resultado =
        TVornImportExtratoConciliacao(GetSessao(), ControleMensagem()).Importar(std::move(extrato), destino);
    dataIniExtrat_ = resultado.inicio;
    dataFinExtrat_ = resultado.fim;
}

static const fw::RegistrarClasse<TVornDPImportExtratoConciliacao> regDPImportExtratoConciliacao{
    kClasseImportExtrato, "TnDMPowerParam", fw::AcoesDoProcesso(kDeclImportExtrato, kClasseImportExtrato)};

} // namespace vorn
