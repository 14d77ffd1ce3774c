#include "core/rural_cash_book/SugestaoParticipanteQ100.h"

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

namespace vorn {

SugestaoParticipanteQ100::SugestaoParticipanteQ100(fw::Conexao& con, std::int64_t empresa) {
    const auto rs = fw::ExecutarSQLRO(con,
                                      "SELECT G.CODIGOGRUPESSOA, G.CODIGOPESSOA, G.CONTACTBCLI, "
                                      "G.CONTACTBFOR FROM GRUPESSOACONTACTB G JOIN "
                                      "CFGPLANOESPEC C ON C.CODIGOGRUPESSOA = G.CODIGOGRUPESSOA WHERE "
                                      "C.CODIGOEMPRESA = :pEmpresa UNION ALL "
                                      "SELECT 0, P.CODIGOPESSOA, P.CONTACTBCLI, P.CONTACTBFOR FROM "
                                      "PESSOACONTACTB P WHERE P.CODIGOEMPRESA = "
                                      ":pEmpresa",
                                      {fw::Variant(empresa)});
    for (const auto& l : rs->Linhas()) {
        const auto grupo = l[0].IsNull() ? 0 : l[0].AsInt64();
        for (const auto* conta : {&l[2], &l[3]})
            if (!conta->IsNull() && conta->AsInt64() != 0)
                pessoas_.try_emplace({grupo, conta->AsInt64()}, l[1].AsInt64());
    }
}

std::optional<std::int64_t> SugestaoParticipanteQ100::PessoaDaConta(std::int64_t grupo,
                                                                    std::int64_t conta) const {
    for (const auto g : {grupo, std::int64_t{0}})
        if (const auto p = pessoas_.find({g, conta}); p != pessoas_.end()) return p->second;
    return std::nullopt;
}

std::optional<std::int64_t> SugestaoParticipanteQ100::TryGetPessoa(const ContasGrupoQ100& grupo,
                                                                   std::int64_t contaDeb,
                                                                   std::int64_t contaCred) const {
    if (grupo.grupo == 0) return std::nullopt;
    const auto entre = [](std::int64_t conta, std::int64_t ini, std::int64_t fim) {
        return ini > 0 && conta >= ini && conta <= fim;
    };
    for (const auto conta : {contaDeb, contaCred})
        if (entre(conta, grupo.clienteIni, grupo.clienteFim) ||
            entre(conta, grupo.fornecedorIni, grupo.fornecedorFim))
            if (const auto pessoa = PessoaDaConta(grupo.grupo, conta)) return pessoa;
    return std::nullopt;
}

} // namespace vorn
