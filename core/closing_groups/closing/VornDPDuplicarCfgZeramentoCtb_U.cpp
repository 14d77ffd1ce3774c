/*
 * Replaces the closing configuration of the chosen companies with a copy of the source company's.
 * ExecutarProcesso confirms with the user, reads the source and the destinations, takes hold of
 * each destination for the run and only then opens the transaction in which Duplicar handles them
 * one by one. ChecarContrapartida screens a destination before its rows are touched. Reading
 * problems raise and end the run, while problems of one destination become messages in the tree
 * and the loop goes on.
 */
#include "core/closing_groups/closing/VornDPDuplicarCfgZeramentoCtb_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPDuplicarCfgZeramentoCtb = "TVornDPDuplicarCfgZeramentoCtb";
// Ends in a space because the reason is appended directly to it.
constexpr std::string_view kFalhaDuplicarCfgZeramento =
    "Não foi possível duplicar a configuração para esta empresa. ";

// pEmpresaDestino is not marked as required: leaving it blank is a valid choice that LerDestinos
// turns into a question about all companies.
const fw::DeclaracaoProcesso kDeclDPDuplicarCfgZeramentoCtb{
    .caption = "Duplicar Configurações do Zeramento",
    .itens = {{.alias = "pCodigoEmpresa",
               .caption = "Empresa Origem",
               .hint = "Informe a empresa origem para cópia da configuração",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pEmpresaDestino",
               .caption = "Empresas Destino",
               .hint = "Informe para quais empresas deve-se duplicar as configurações",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA"}},
    .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
               .caption = "Duplicar Configurações do Zeramento",
               .ordem = 20}},
};

// The configuration's columns after the company, as the schema declares them.
std::string ColunasCopiaCfgZeramento() {
    // Taking the columns from the declared schema means that a column added to the table is copied
    // without a change here.
    const auto* tabela = fw::RegistroEsquema::Instancia().Achar("CFGZERAMENTOCTB");
    if (!tabela) throw fw::ENError("Tabela CFGZERAMENTOCTB não declarada.");
    // Each name is preceded by a comma, so the text can follow the company both in the insert list
    // and in the select list. Columns A and B give ", A, B".
    std::string colunas;
    for (const auto& c : tabela->colunas)
        if (!fw::MesmoTexto(c.nome, "CODIGOEMPRESA")) colunas += ", " + c.nome;
    return colunas;
}

} // namespace

TVornDPDuplicarCfgZeramentoCtb::TVornDPDuplicarCfgZeramentoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarCfgZeramentoCtb) {}

// Returns the source company after three checks in order: a code other than zero, the user's
// access to it, and at least one configuration row. The last one matters because Duplicar deletes
// before it inserts, and an empty source would leave the destinations without a configuration.
int TVornDPDuplicarCfgZeramentoCtb::LerOrigem() {
    const int origem = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    if (origem == 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa (origem) inválido!");
    GetSessao().ExigirEmpresa(origem);
    if (!GetSessao().SQL().PegarTemRegistro("CFGZERAMENTOCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pOrigem",
                                            {fw::Variant(origem)}))
        throw fw::EnParam("pCodigoEmpresa", "Não existe configuração (origem) à ser duplicada!");
    return origem;
}

// A named destination the user may not see stops the run; with none named, every company with an
// accounting configuration that the user may see.
std::vector<TVornDPDuplicarCfgZeramentoCtb::TDestino> TVornDPDuplicarCfgZeramentoCtb::LerDestinos(int) {
    auto& sessao = GetSessao();
    const auto texto = fw::Trim(Param("pEmpresaDestino").GetAsString());
    std::string sql;
    if (!texto.empty()) {
        // Access is demanded for the whole list before the query, so one refused company ends the
        // run instead of being dropped quietly by the filter below.
        fw::ExigirEmpresas(sessao, fw::LerEmpresas(texto));
        sql = "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA where " +
              fw::FilterInterval("CODIGOEMPRESA", texto);
    } else {
        // The answer is the index of the button, so 0 is "Sim"; any other answer aborts the run.
        if (fw::nMessageDlg("O campo Empresa destino está em branco, deseja duplicar as configurações para "
                            "todas as empresas?",
                            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "DuplicarCfgZeramentoTodas") != 0)
            throw fw::EAbort();
        sql = "select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E where exists (select 1 from "
              "CFGEMPRESACTB C "
              "where C.CODIGOEMPRESA = E.CODIGOEMPRESA)";
    }
    // Both statements are left open at the end so that the same ordering can be added here. The
    // destinations are therefore processed and reported by company code.
    const auto rs = fw::ExecutarSQL(sessao.GetConexao(), sql + " order by CODIGOEMPRESA");
    std::vector<TDestino> destinos;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // With a blank destination this is where the companies outside the user's access are left
        // out, without a message.
        if (!sessao.EmpresaPermitida(codigo)) continue;
        const auto& nome = rs->FieldByName("NOMEEMPRESA");
        destinos.push_back({static_cast<int>(codigo), nome.IsNull() ? std::string() : nome.AsString()});
    }
    return destinos;
}

void TVornDPDuplicarCfgZeramentoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Answering anything but the first button leaves before a parameter is read or a company is
    // taken.
    if (fw::nMessageDlg("Deseja realmente duplicar as configurações para estas empresas?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "DuplicarCfgZeramentoConfirmar") != 0)
        return;
    // The source, the destinations and the column list are all settled before the transaction
    // opens, so an error in any of them leaves the database untouched.
    const int origem = LerOrigem();
    const auto destinos = LerDestinos(origem);
    const auto colunas = ColunasCopiaCfgZeramento();
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<int>(destinos.size()), std::string(kDeclDPDuplicarCfgZeramentoCtb.caption));
    // Another run of this process on one of these companies refuses this one before anything is written.
    for (const auto& destino : destinos)
        TomarEmpresaDaExecucao(destino.Codigo);
    // The savepoints confirmed in Duplicar become permanent only with the final Confirmar. An
    // exception that escapes the loop undoes the destinations already copied as well.
    fw::Transacao transacao(GetSessao().GetConexao());
    for (const auto& destino : destinos) {
        Duplicar(origem, destino, colunas);
        progresso.Avancar(1, destino.Nome);
    }
    transacao.Confirmar();
}

// Runs two checks over the counterpart accounts of the source: deactivated at the destination,
// then absent from its chart. The second is skipped when the first finds something, so a
// deactivated account is not also reported as missing. Each offending account gets its own line.
bool TVornDPDuplicarCfgZeramentoCtb::ChecarContrapartida(int origem, int destino) {
    auto& con = GetSessao().GetConexao();
    // Shared by both queries, which name the source placeholder first and the destination second.
    const fw::Valores valores{fw::Variant(origem), fw::Variant(destino)};
    const auto desativadas = fw::ExecutarSQL(
        con,
        "select C.CONTACTBCONPART from CFGZERAMENTOCTB C where C.CODIGOEMPRESA = :pOrigem and exists (select "
        "1 from CONTAEXCLUIDA P where P.CODIGOEMPRESA = :pDestino and P.CONTACTB = C.CONTACTBCONPART)",
        valores);
    // A null counterpart matches no account, so it passes the first query and is caught by the
    // "not exists" of the second; its message then shows an empty account.
    const auto conta = [](const fw::Variant& v) { return v.IsNull() ? std::string() : v.AsString(); };
    bool recusada = false;
    for (const auto& l : desativadas->Linhas()) {
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("{}A conta {} está desativada para a empresa de destino. ",
                            kFalhaDuplicarCfgZeramento, conta(l[0])));
        recusada = true;
    }
    if (recusada) return false;
    const auto ausentes = fw::ExecutarSQL(
        con,
        "select C.CONTACTBCONPART from CFGZERAMENTOCTB C where C.CODIGOEMPRESA = :pOrigem and not exists "
        "(select 1 from PLANOESPEC P where P.CODIGOEMPRESA = :pDestino and P.CONTACTB = C.CONTACTBCONPART)",
        valores);
    for (const auto& l : ausentes->Linhas()) {
        MsgTree(
            fw::TipoMensagem::Erro,
            fmt::format("{}A conta {} não está cadastrada no Plano Específico para a empresa de destino. ",
                        kFalhaDuplicarCfgZeramento, conta(l[0])));
        recusada = true;
    }
    return !recusada;
}

// Handles one destination under its own heading in the message tree. Errors raised inside the
// savepoint stop here, which is what lets the caller go on to the next company.
void TVornDPDuplicarCfgZeramentoCtb::Duplicar(int origem, const TDestino& destino,
                                              const std::string& colunas) {
    const int no =
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Empresa: {:04} - {}", destino.Codigo, destino.Nome));
    // The source may be among the destinations, above all when every company was chosen. It gets
    // only its heading, since the delete below would remove the very rows to be copied.
    if (destino.Codigo == origem) return;
    const auto falha = [&](const std::string& texto) {
        MsgTree(fw::TipoMensagem::Erro, std::string(kFalhaDuplicarCfgZeramento) + texto, no);
        GetMsgTreeLista().MarcarFalha(no);
    };
    // The check has already written its error lines, so the heading only needs to be marked as
    // failed.
    if (!ChecarContrapartida(origem, destino.Codigo)) {
        GetMsgTreeLista().MarcarFalha(no);
        return;
    }
    auto& con = GetSessao().GetConexao();
    try {
        // Leaving this block without Confirmar, by the return or by an exception, undoes what was
        // done for this destination only.
        fw::Transacao sp(con);
        // Without an accounting configuration the copy would leave the destination with none at all.
        if (!GetSessao().SQL().PegarTemRegistro("CFGEMPRESACTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pDestino",
                                                {fw::Variant(destino.Codigo)})) {
            falha("A empresa não possui configuração contábil.");
            return;
        }
        // The old rows go first, so the copy replaces them instead of being added to them. If the
        // insert fails, this delete is undone with it.
        con.ExecuteDirect("delete from CFGZERAMENTOCTB where CODIGOEMPRESA = :pCodigoEmpresa",
                          {fw::Variant(destino.Codigo)});
        // The column text is placed twice: with ", A, B" the statement reads "insert into
        // CFGZERAMENTOCTB (CODIGOEMPRESA, A, B) select :pDestino, A, B from ...". The destination
        // code takes the place of the source's, and it is bound first because its placeholder
        // comes first.
        con.ExecuteDirect(
            fmt::format("insert into CFGZERAMENTOCTB (CODIGOEMPRESA{0}) select :pDestino{0} from "
                        "CFGZERAMENTOCTB where CODIGOEMPRESA = :pOrigem",
                        colunas),
            {fw::Variant(destino.Codigo), fw::Variant(origem)});
        sp.Confirmar();
        // Written after the savepoint is confirmed, so a failure in confirming reaches the handler
        // and is not preceded by a success line.
        MsgTree(fw::TipoMensagem::Sucesso, "Duplicação da configuração do zeramento com sucesso!", no);
    } catch (const std::exception& e) {
        falha(e.what());
    }
}

static const fw::RegistrarClasse<TVornDPDuplicarCfgZeramentoCtb> regDPDuplicarCfgZeramentoCtb{
    kClasseDPDuplicarCfgZeramentoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarCfgZeramentoCtb, kClasseDPDuplicarCfgZeramentoCtb)};

} // namespace vorn
