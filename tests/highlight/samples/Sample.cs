using System;
using System.Collections.Generic;

namespace Demo
{
    #region Model
    /// <summary>A counter.</summary>
    public sealed class Counter
    {
        private readonly List<string> _items = new();
        public int Count => _items.Count;

        public async Task AddAsync(string item)
        {
            if (item is null) throw new ArgumentNullException(nameof(item));
            var path = @"C:\temp"; /* verbatim */
            await Task.Yield();
            _items.Add(item + path);
        }
    }
    #endregion
}
