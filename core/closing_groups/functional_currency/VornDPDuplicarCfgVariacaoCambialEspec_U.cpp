/*
 * Runs the process that copies one company's configuration to a set of others. ValidarDado turns
 * the parameters into member fields, which LerDestinos and Duplicar then read, so it has to run
 * before ExecutarProcesso. Execution reads the destinations, takes each company for this run, and
 * then copies them one by one inside an outer transaction, each with a nested one of its own. A
 * destination that fails is marked in the message tree and the loop goes on to the next.
 */
#include "core/closing_groups/functional_currency/VornDPDuplicarCfgVariacaoCambialEspec_U.h"

#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPDuplicarCfgVariacaoCambialEspec = "TVornDPDuplicarCfgVariacaoCambialEspec";

const fw::DeclaracaoProcesso kDeclDPDuplicarCfgVariacaoCambialEspec{
    .caption = "Duplicar Configuração Variação Cambial",
    .itens = {{.alias = "pCodigoEmpresa",
               .caption = "Empresa Origem",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEmpresaDestino",
               .caption = "Empresa Destino",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pAtualizarDestino",
               .caption = "Deseja alterar existentes",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "10 Cadastros\\30 Plano de Contas Específico",
               .caption = "Duplicar Configuração Variação Cambial",
               .ordem = 90}},
};

} // namespace

TVornDPDuplicarCfgVariacaoCambialEspec::TVornDPDuplicarCfgVariacaoCambialEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarCfgVariacaoCambialEspec) {}

void TVornDPDuplicarCfgVariacaoCambialEspec::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto origem = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEmpOrigem = fw::InteiroOuZero(origem);
    // Zero stands for both an empty text and one that is not a number, so a single test refuses
    // either before the access check.
    if (FCodigoEmpOrigem == 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa (origem) inválido!");
    GetSessao().ExigirEmpresa(FCodigoEmpOrigem);
    // Kept as text, not as a number: it may select several companies and later becomes an SQL
    // condition in LerDestinos.
    FCodigoEmpDestino = fw::Trim(Param("pCodigoEmpresaDestino").GetAsString());
    if (FCodigoEmpDestino.empty()) throw fw::EnParam("pCodigoEmpresaDestino", "Informe as empresas destino.");
    try {
        fw::ExigirEmpresas(GetSessao(), fw::LerEmpresas(FCodigoEmpDestino));
    } catch (const fw::EnParam&) {
        // An EnParam already names its parameter and passes unchanged. Other exceptions are
        // rewrapped below so that the message lands on the destination item.
        throw;
    } catch (const std::exception& e) {
        throw fw::EnParam("pCodigoEmpresaDestino", e.what());
    }
    FAtualizaDestino = fw::InteiroOuZero(fw::Trim(Param("pAtualizarDestino").GetAsString())) == 1;
}

// Only companies with an accounting configuration are destinations.
std::vector<TVornDPDuplicarCfgVariacaoCambialEspec::TEmpDest>
TVornDPDuplicarCfgVariacaoCambialEspec::LerDestinos() {
    auto& sessao = GetSessao();
    // The inner join drops selected companies that have no CFGEMPRESACTB row, without a message.
    // If it drops them all, the list is empty and the process ends with nothing copied.
    const auto rs = fw::ExecutarSQL(
        sessao.GetConexao(),
        "select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E join CFGEMPRESACTB C on E.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA where " +
            fw::FilterInterval("E.CODIGOEMPRESA", FCodigoEmpDestino) + " order by E.CODIGOEMPRESA");
    std::vector<TEmpDest> destinos;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // A company the session may not use is skipped without a message, so the list can be
        // shorter than the query's result.
        if (!sessao.EmpresaPermitida(codigo)) continue;
        const auto& nome = rs->FieldByName("NOMEEMPRESA");
        destinos.push_back({static_cast<int>(codigo), nome.IsNull() ? std::string() : nome.AsString()});
    }
    return destinos;
}

void TVornDPDuplicarCfgVariacaoCambialEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto destinos = LerDestinos();
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<int>(destinos.size()),
                      std::string(kDeclDPDuplicarCfgVariacaoCambialEspec.caption));
    // Another run of this process on one of these companies refuses this one before anything is written.
    for (const auto& destino : destinos)
        TomarEmpresaDaExecucao(destino.Codigo);
    // Opened once the companies are taken. Failures caught inside Duplicar do not reach this
    // level, so the final Confirmar keeps the copies that worked even when other destinations were
    // refused.
    fw::Transacao transacao(GetSessao().GetConexao());
    for (const auto& destino : destinos) {
        progresso.Avancar(1, fmt::format("{:04} - {}", destino.Codigo, destino.Nome));
        Duplicar(destino);
    }
    transacao.Confirmar();
}

void TVornDPDuplicarCfgVariacaoCambialEspec::Duplicar(const TEmpDest& destino) {
    // The returned node is the parent of what follows for this company. The code is padded to four
    // digits, so company 7 appears as 0007.
    const int no =
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Empresa: {:04} - {}", destino.Codigo, destino.Nome));
    // Writes the error under the company's node and marks that node as failed, so both failure
    // paths below report in the same way.
    const auto falha = [&](const std::string& texto) {
        MsgTree(fw::TipoMensagem::Erro, texto, no);
        GetMsgTreeLista().MarcarFalha(no);
    };
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao sp(con);
        // The origin may be among the destinations, for instance when origin 3 is copied to a
        // selection that includes 3. Copying it onto itself is skipped, yet it is still reported
        // as synchronised.
        if (destino.Codigo != FCodigoEmpOrigem) {
            // Looks for what the destination lacks before anything is copied. A non-empty text is
            // the reason to show, and the return leaves sp without Confirmar.
            if (const auto falta = FaltaCopiaCfgVariacaoCambial(con, FCodigoEmpOrigem, destino.Codigo);
                !falta.empty()) {
                falha(falta);
                return;
            }
            // The last argument carries the user's answer on changing existing rows: true when the
            // parameter is 1, false for its default 0.
            CopiarCfgVariacaoCambialEmpresa(con, FCodigoEmpOrigem, destino.Codigo, FAtualizaDestino);
        }
        sp.Confirmar();
        MsgTree(fw::TipoMensagem::Informacao, "Configuração sincronizada com sucesso... ", no);
    } catch (const std::exception& e) {
        falha(std::string("Problema na duplicação das configurações! Mensagem original: ") +
              fw::TextoErroParaUsuario(e));
    }
}

static const fw::RegistrarClasse<TVornDPDuplicarCfgVariacaoCambialEspec> regDPDuplicarCfgVariacaoCambialEspec{
    kClasseDPDuplicarCfgVariacaoCambialEspec, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarCfgVariacaoCambialEspec, kClasseDPDuplicarCfgVariacaoCambialEspec)};

} // namespace vorn
