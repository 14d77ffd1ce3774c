#pragma once
// The configuration of a company's chart as every screen and process reads it: whether it follows a
// standard chart, the masks, natures and types of its nine groups, the reserved code ranges of the standard
// chart's accounts, of client accounts and of supplier accounts, and the classifications client and
// supplier accounts carry.
//
// Where each value comes from:
// - the standard chart: CFGEMPRESACTB.CODIGOPADRAO (null or 0: none); its range is CONTAINICIAL..CONTAFINAL
//   of CFGPLANOPADRAO;
// - groups and client/supplier classifications: the company's CFGPLANOESPEC row; a company that follows a
//   standard chart and has no row of its own yet takes the standard chart's (CFGPLANOPADRAO);
// - the client/supplier group: the standard chart's CODIGOGRUPESSOA when the company follows one, else its
//   own; the two ranges are that group's intervals in GRUPESSOA (0..0 when there is none).

#include "framework/base/Variant.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class Conexao;

struct TCfgPlanoEspec {
    int CodigoEmpresa = 0;
    bool UsaPlanoPadrao = false;
    int CodigoPadrao = 0;
    // Null (no value) when the company has no configuration; an element is empty / null when that group is
    // not configured.
    std::optional<std::array<std::string, 9>> MascGrupos;
    std::optional<std::array<Variant, 9>> NatuGrupos;
    std::optional<std::array<Variant, 9>> TipoGrupos;
    std::int64_t IntervaloMin = 0;
    std::int64_t IntervaloMax = 0;
    int CodigoGruPessoa = 0;
    std::int64_t IntervaloMinCli = 0;
    std::int64_t IntervaloMaxCli = 0;
    std::int64_t IntervaloMinFor = 0;
    std::int64_t IntervaloMaxFor = 0;
    std::string ClassifCli;
    std::string ClassifFor;

    // The mask of group 1..9; empty outside 1..9 or when the group has none.
    std::string MascaraGrupo(int grupo) const;
    // The mask of the group named by the classification's first character.
    std::string MascaraDaClassificacao(std::string_view classificacao) const;
    // The natural balance (1 or -1) of group 1..9; nullopt when not configured.
    std::optional<int> NaturezaGrupo(int grupo) const;
    // The type (1 asset, 2 liability, 3 result) of the group of the classification; -1 when its first
    // character is not 1..9 or the chart has no types.
    int TipoGrupoDaClassificacao(std::string_view classificacao) const;
    // Ranges are inclusive at both ends; an empty range (0..0) holds nothing but code 0.
    bool NoIntervaloPadrao(std::int64_t conta) const {
        return conta >= IntervaloMin && conta <= IntervaloMax;
    }
    bool NoIntervaloCliente(std::int64_t conta) const {
        return conta >= IntervaloMinCli && conta <= IntervaloMaxCli;
    }
    bool NoIntervaloFornecedor(std::int64_t conta) const {
        return conta >= IntervaloMinFor && conta <= IntervaloMaxFor;
    }
};

// Reads the configuration of the company's chart.
TCfgPlanoEspec PegarDadosCfgPlanoEspec(Conexao& con, int empresa);

// The group of a classification as a number: its first character 1..9, or 0 when it is none.
int NumeroGrupo(std::string_view classificacao);

} // namespace fw
