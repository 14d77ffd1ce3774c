/*
 * Copies the current names of chosen persons into the descriptions of their client and supplier
 * accounts in the companies' charts. One run first reads the persons, both account tables and the
 * companies into memory, then takes hold of the companies, and only then writes, company by
 * company and person by person. AjustarConta does one account at a time and reports under a
 * message node that NoEmpresa creates when first needed. The two counters filled on the way decide
 * the closing message.
 */
#include "core/standard_chart/VornDPAjustarDescrPlanoEspec_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <utility>
#include <vector>

namespace vorn {

namespace {

const fw::DeclaracaoProcesso kDeclDPAjustarDescrPlanoEspec{
    .caption = "Ajustar Pessoas x Plano de Contas Específico",
    .itens = {{.alias = "pPessoas",
               .caption = "Fornecedores / Clientes",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOPESSOA",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Ajustar Pessoas x Plano de Contas Específico",
               .ordem = 160,
               .separador = true}},
};

constexpr std::size_t kTamanhoDescrAjustarDescrPlanoEspec = 50;

using Contas = std::pair<std::int64_t, std::int64_t>; // client, supplier
// (group or company, person) -> accounts
using MapaContas = std::map<std::pair<int, int>, Contas>;

// An account not filled in becomes 0 and still goes to AjustarConta. Where the chart has no
// account 0, the update finds no row, and that is neither a change nor a failure.
std::int64_t Conta(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

// Relies on column order, not on names: owner, person, client account, supplier account. Both
// queries that feed it must keep that order. If an owner and person came twice, the later row
// would win.
MapaContas LerContas(fw::Conexao& con, const std::string& sql) {
    MapaContas mapa;
    auto rs = fw::ExecutarSQL(con, sql);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        mapa[{rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt()}] = {Conta(rs->Valor(i, 2)),
                                                                    Conta(rs->Valor(i, 3))};
    return mapa;
}

} // namespace

TVornDPAjustarDescrPlanoEspec::TVornDPAjustarDescrPlanoEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAjustarDescrPlanoEspec) {}

void TVornDPAjustarDescrPlanoEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Nodes and counters are members and outlive a run; kept from an earlier one, they would
    // attach messages to old nodes and distort the closing message.
    noEmpresas_.reset();
    alteradas_ = 0;
    falhas_ = 0;
    auto& con = GetSessao().GetConexao();
    // The condition is built from the codes parsed out of the text, never from the text itself.
    const auto pessoasFiltro = fw::FilterInterval("CODIGOPESSOA", Param("pPessoas").GetAsString());
    // With no person chosen the filter is empty, and a condition that is never true takes its
    // place. The queries stay valid and return nothing, instead of reaching every person.
    const auto onde = pessoasFiltro.empty() ? std::string("1 = 0") : pessoasFiltro;

    std::vector<std::pair<int, std::string>> pessoas;
    {
        auto rs = fw::ExecutarSQL(con, "select CODIGOPESSOA, NOMEPESSOA from PESSOA where " + onde +
                                           " order by CODIGOPESSOA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            pessoas.emplace_back(rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsString());
    }
    // Both sources are read whole before the loop, since companies differ in which one they use;
    // each person then costs a map search rather than a query.
    const auto porGrupo =
        LerContas(con, "select CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR from "
                       "GRUPESSOACONTACTB where " +
                           onde + " order by CODIGOGRUPESSOA, CODIGOPESSOA");
    const auto porEmpresa =
        LerContas(con, "select CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR from "
                       "PESSOACONTACTB where " +
                           onde + " order by CODIGOEMPRESA, CODIGOPESSOA");
    std::vector<Empresa> empresas;
    {
        // The left joins keep a company without a chart configuration, whose group comes back null
        // and is read as 0. The condition on USAGRUPESSOAPADRAO then drops companies where that
        // setting is null or its row is absent.
        auto rs = fw::ExecutarSQL(
            con,
            "select E.CODIGOEMPRESA, E.NOMEEMPRESA, C.USAGRUPESSOAPADRAO, S.CODIGOGRUPESSOA from EMPRESA E "
            "left join CFGEMPRESAGEM C on E.CODIGOEMPRESA = C.CODIGOEMPRESA left join CFGPLANOESPEC S on "
            "E.CODIGOEMPRESA = S.CODIGOEMPRESA where C.USAGRUPESSOAPADRAO is not null order by "
            "E.CODIGOEMPRESA");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            // A user limited to some companies adjusts only those.
            if (!GetSessao().EmpresaPermitida(rs->Valor(i, 0).AsInt())) continue;
            empresas.push_back({.codigo = rs->Valor(i, 0).AsInt(),
                                .nome = rs->Valor(i, 1).AsString(),
                                .usaGrupo = rs->Valor(i, 2).AsString() == "1",
                                .grupo = rs->Valor(i, 3).IsNull() ? 0 : rs->Valor(i, 3).AsInt()});
        }
    }

    // Another run of this process on one of these companies refuses this one before anything is written.
    for (const auto& empresa : empresas)
        TomarEmpresaDaExecucao(empresa.codigo);
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(empresas.size()), {});
    for (const auto& empresa : empresas) {
        // Asked once per company, so the persons of a company are not interrupted halfway by this
        // check. Accounts already confirmed stay changed, as each has its own transaction.
        VerificarCancelamento();
        progresso.Avancar(1, fmt::format("{} - {}", empresa.codigo, empresa.nome));
        // The next message must open a node for this company; with the old one kept, it would
        // appear under the company before.
        noEmpresaAtual_.reset();
        for (std::size_t i = 0; i < pessoas.size(); ++i) {
            const auto& [pessoa, nome] = pessoas[i];
            progresso.Parcial(static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(pessoas.size()),
                              nome);
            const auto& mapa = empresa.usaGrupo ? porGrupo : porEmpresa;
            // Company 7 using group 2 looks for person 15 under {2, 15} in the group map; without
            // groups it looks under {7, 15} in the company map. The update itself goes by company
            // code in both cases.
            const auto achado = mapa.find({empresa.usaGrupo ? empresa.grupo : empresa.codigo, pessoa});
            if (achado == mapa.end()) continue;
            AjustarConta(empresa, achado->second.first, nome);
            AjustarConta(empresa, achado->second.second, nome);
        }
    }
    // Failures outrank changes: three accounts changed and one failed still ends with the error
    // text, naming 1.
    if (falhas_ > 0)
        MsgTree(0,
                fmt::format("Processo finalizado com erros: {} conta(s) não foi(ram) alterada(s).", falhas_));
    else if (alteradas_ > 0)
        MsgTree(5, "Concluído");
    else
        MsgTree(1, "Nenhum Registro foi Alterado com as Pessoas Selecionadas");
}

// Creates the root and the company node on first use, in that order because the second hangs from
// the first. Companies with nothing to report therefore leave no empty node in the tree.
int TVornDPAjustarDescrPlanoEspec::NoEmpresa(const Empresa& empresa) {
    if (!noEmpresas_) noEmpresas_ = MsgTree(5, "Empresas");
    if (!noEmpresaAtual_)
        noEmpresaAtual_ = MsgTree(5, fmt::format("{} - {}", empresa.codigo, empresa.nome), *noEmpresas_);
    return *noEmpresaAtual_;
}

void TVornDPAjustarDescrPlanoEspec::AjustarConta(const Empresa& empresa, std::int64_t conta,
                                                 const std::string& nome) {
    // A person's name may be longer than an account's description holds: cut as a new person account is.
    const auto nomePessoa = fw::CortarUTF8(nome, kTamanhoDescrAjustarDescrPlanoEspec);
    auto& con = GetSessao().GetConexao();
    try {
        fw::Transacao transacao(con);
        const auto linhas =
            con.ExecuteDirect("update PLANOESPEC set DESCRCONTA = :pDescrConta where CODIGOEMPRESA = "
                              ":pCodigoEmpresa and CONTACTB = "
                              ":pConta",
                              {fw::Variant(nomePessoa), fw::Variant(empresa.codigo), fw::Variant(conta)});
        // Zero rows means that this company's chart does not have the account; it passes without a
        // message and is not counted.
        if (linhas == 1) {
            const auto linha =
                "Conta " + std::to_string(conta) + ": Descrição alterada para '" + nomePessoa + "'";
            MsgTree(5, linha, NoEmpresa(empresa));
            ++alteradas_;
        }
        transacao.Confirmar();
    } catch (const std::exception& erro) {
        // Undone alone; the run goes on with the next account.
        const int no = NoEmpresa(empresa);
        // The transaction was opened inside the try block, so it has been destroyed by the time
        // this handler runs, and the failure is recorded outside it.
        ControleMensagem().MarcarFalha(no);
        MsgTree(0, fmt::format("Conta {}: a descrição não foi alterada: {}", conta, erro.what()), no);
        ++falhas_;
    }
}

// The class name appears twice here, for the class and for its actions, and the two must stay
// equal.
static const fw::RegistrarClasse<TVornDPAjustarDescrPlanoEspec> regDPAjustarDescrPlanoEspec{
    "TVornDPAjustarDescrPlanoEspec", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAjustarDescrPlanoEspec, "TVornDPAjustarDescrPlanoEspec")};

} // namespace vorn
