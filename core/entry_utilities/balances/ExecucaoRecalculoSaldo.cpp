/*
 * Turns a selection text into a list of companies and rebuilds them one after another, reporting
 * to the process's message tree and progress bar. The statements come from the caller's generator,
 * which is asked once per company with the private connection's dialect. All companies share that
 * one cloned connection, so each transaction must end before the next begins. An exception inside
 * a company's block becomes a message under its node, and the loop moves on.
 */
#include "core/entry_utilities/balances/ExecucaoRecalculoSaldo.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/db/ThreadExecSQL.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <chrono>
#include <future>

namespace vorn {

std::vector<EmpresaRecalculo> EmpresasParaRecalculo(fw::Conexao& con, const std::string& selecao) {
    const std::string filtro = fw::FilterInterval("E.CODIGOEMPRESA", fw::Trim(selecao));
    // An empty filter would leave "where" directly before "order by", so a blank selection yields
    // no companies.
    if (filtro.empty()) return {};
    auto rs = con.ExecuteQuery("select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E join CFGEMPRESACTB C on "
                               "E.CODIGOEMPRESA = C.CODIGOEMPRESA where " +
                               filtro + " order by E.CODIGOEMPRESA");
    std::vector<EmpresaRecalculo> r;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.push_back({static_cast<int>(rs->Valor(i, 0).AsInt64()), rs->Valor(i, 1).AsString()});
    return r;
}

std::string TituloEmpresa(const EmpresaRecalculo& e) {
    return fmt::format("Empresa: {:04} - {}", e.codigo, e.nome);
}

void ExecutarComando(fw::Conexao& con, const ComandoRecalculo& comando, fw::IProgresso& progresso) {
    // Direct on the given connection, so the statement joins the company's transaction; the thread is ours.
    fw::TnThreadExecSQL trabalho(con, comando.sql, comando.valores, true);
    // The future is declared after the worker object it references, so if a progress call throws,
    // its destructor waits for the thread before that object is destroyed.
    auto fim = std::async(std::launch::async, [&trabalho] { trabalho.Start(); });
    std::int64_t passo = 0;
    while (fim.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready)
        progresso.Parcial(++passo, 0, comando.mensagem);
    // Rethrows whatever escaped the thread, and must come before LastError is read, since the
    // worker has finished by then.
    fim.get();
    if (!trabalho.LastError().empty()) {
        // The driver's words and the statement go to the log; the user is told the database refused.
        fw::Log::Erro("Recálculo recusado: {} (comando: {})", trabalho.LastError(), comando.sql);
        throw fw::ENError("Erro: o banco de dados recusou a operação.");
    }
}

void RecalcularEmpresas(fw::TnDMPowerParam& processo, fw::Conexao& principal,
                        const std::vector<EmpresaRecalculo>& empresas, const GeradorComandos& comandos,
                        const TextosRecalculo& textos, const std::function<void(int)>& depoisComandos) {
    auto& progresso = processo.Progresso();
    // The extra step is consumed at once: three companies give a total of 4, at 1 before the first
    // and 4 after the last, failed ones included.
    progresso.Iniciar(static_cast<std::int64_t>(empresas.size()) + 1, {});
    progresso.Avancar(1);
    const auto privada = principal.Clonar();
    for (const auto& empresa : empresas) {
        if (processo.Cancelado()) {
            processo.MsgTree(fw::TipoMensagem::Aviso, "Processo cancelado pelo usuário.");
            break;
        }
        const std::string titulo = TituloEmpresa(empresa);
        progresso.Parcial(0, 0, textos.aguarde);
        progresso.Texto(titulo);
        const int no = processo.MsgTree(static_cast<int>(fw::TipoMensagem::Titulo), titulo);
        try {
            // A company another run of the process holds fails here, naming that run.
            processo.TomarEmpresaDaExecucao(empresa.codigo);
            // Declared inside the try, so an exception destroys the transaction unconfirmed before
            // the handler writes its message.
            fw::Transacao transacao(*privada);
            for (const auto& comando : comandos(empresa.codigo, privada->GetDialeto()))
                ExecutarComando(*privada, comando, progresso);
            // An exception here also skips the commit, discarding the statements already run for
            // this company.
            if (depoisComandos) depoisComandos(empresa.codigo);
            transacao.Confirmar();
            processo.MsgTree(fw::TipoMensagem::Sucesso, textos.sucesso, no);
        } catch (const std::exception& e) {
            processo.MsgTree(fw::TipoMensagem::Erro, textos.problema + e.what(), no);
        }
        progresso.Avancar(1);
    }
    progresso.Parcial(0, 0, {});
}

} // namespace vorn
